/*
 * Posts errors to Slack as chat messages and adds a screenshot to the thread of each accepted one.
 * SendToRemote is the gate: it drops the reporter's own errors, repeats and anything above the
 * rate limit, then starts UploadScreenShot as a coroutine. That coroutine posts the text, takes
 * the thread id from the reply through ThreadOf, captures the screen, and passes the picture
 * through a temporary file to the upload. _reportingDepth is raised through ReportingScope
 * wherever the class logs or does work that may log, so that a failing report does not cause
 * another one.
 */
#include "framework/core/slack_logger.h"

#include <filesystem>
#include <memory>

#include "engine/assets/texture_2d.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/system_info.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "engine/render/screen.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/app.h"
#include "framework/util/coroutine_util.h"

namespace Quillfen::Core {
namespace {

using BuildTools::BuildSetting;

constexpr std::size_t LOGGED_REPLY_CHARS = 300;
constexpr const char* SHOT_PREFIX = "screen_shot_";

// Marks the reporter's own work, so that what it logs is not reported again.
struct ReportingScope {
  // A counter and not a flag, so that scopes may nest. A scope must end before the next co_await;
  // held across frames, it would also silence errors from the rest of the program.
  explicit ReportingScope(int& depth) : _depth(depth) { ++_depth; }
  ~ReportingScope() { --_depth; }
  ReportingScope(const ReportingScope&) = delete;
  ReportingScope& operator=(const ReportingScope&) = delete;
  int& _depth;
};

// The reply as it is logged: cut short, and never showing the token.
std::string LoggedReply(std::string reply) {
  // The token is masked before the text is cut, since a token split by the cut would no longer
  // match. An empty token is skipped because find would match it at the same place without end.
  const std::string& token = BuildSetting::SLACK_TOKEN();
  if (!token.empty()) {
    for (std::size_t at = reply.find(token); at != std::string::npos; at = reply.find(token, at))
      reply.replace(at, token.size(), "***");
  }
  if (reply.size() > LOGGED_REPLY_CHARS) {
    // The size is taken before the cut: a masked reply of 1000 bytes is logged as its first 300
    // and "… (1000 bytes)".
    const std::size_t total = reply.size();
    reply.resize(LOGGED_REPLY_CHARS);
    reply += "… (" + std::to_string(total) + " bytes)";
  }
  return reply;
}

std::string ApiUrl(std::string_view method) {
  std::string base = BuildSetting::SLACK_API_URL();
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are gone by now, so a base with or without them gives the same address.
  return base + "/api/" + std::string(method);
}

}  // namespace

SlackLogger::SlackLogger() {
  // Screenshots a killed run left behind.
  std::error_code ec;
  const std::filesystem::path folder = Engine::Paths::PersistentDataPath();
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(SHOT_PREFIX) && entry.path().extension() == ".png")
      std::filesystem::remove(entry.path(), ec);
  }
}

// The entry stays in the list and is attached to each report built after this call.
void SlackLogger::SetupAdditionalData(std::string inTitle, std::string inContents) {
  additionalDataList.push_back({"5040ff", std::move(inTitle), std::move(inContents)});
}

// The order of the checks matters: the settings are examined before anything is remembered, and a
// repeat is dropped before it can use up a place in the rate limit.
void SlackLogger::SendToRemote(const std::string& inCondition, const std::string& inStackTrace) {
  if (IsReporting()) return;
  if (!_enabled) {
    // Names the first missing setting only. The outcome is kept in _enabled, so the settings are
    // examined once and the notice is logged once.
    const char* missing = BuildSetting::SLACK().empty()            ? "no chat channel"
                          : BuildSetting::SLACK_TOKEN().empty()   ? "no chat token"
                          : BuildSetting::SLACK_API_URL().empty() ? "no chat web API URL"
                                                                   : nullptr;
    _enabled = missing == nullptr;
    if (missing != nullptr) {
      ReportingScope scope(_reportingDepth);
      Engine::Debug::Log(std::string("[SlackLogger] error reports are off: ") + missing +
                         " is set (see README: error reports)");
    }
  }
  if (!*_enabled) return;
  // The set holds pairs of message and stack trace, so the same message from another place is a
  // new report. A pair stays remembered even when the rate limit below drops it.
  if (!_reported.emplace(inCondition, inStackTrace).second) return;

  // A sliding window: a report sent at second 5 stops counting at second 65. Unscaled time keeps
  // the window moving while the game's time scale is 0.
  const double now = Engine::Time::UnscaledTime();
  while (!_recentReports.empty() && now - _recentReports.front() >= 60) _recentReports.pop_front();
  if (static_cast<int>(_recentReports.size()) >= REPORTS_PER_MINUTE) {
    ++_suppressed;
    return;
  }
  _recentReports.push_back(now);
  App::Coroutine(UploadScreenShot(inCondition, inStackTrace));
}

std::string SlackLogger::AttachmentsJson(const std::string& condition,
                                         const std::string& stackTrace) const {
  // ordered_json keeps the keys in the order they are added: color, title, text.
  nlohmann::ordered_json attachments = nlohmann::ordered_json::array();
  const auto add = [&](const std::string& color, const std::string& title,
                       const std::string& text) {
    attachments.push_back({{"color", color}, {"title", title}, {"text", text}});
  };
  add("ff5040", "Exception type", condition);
  add("50ff40", "Callstack", stackTrace);
  for (const Attachment& extra : additionalDataList) add(extra.color, extra.title, extra.text);
  // Error text may hold broken UTF-8. The replace handler writes U+FFFD for it, where the default
  // handler would throw.
  return attachments.dump(-1, ' ', false, Engine::Json::error_handler_t::replace);
}

// Slack can answer a refused call with HTTP 200 and "ok": false, so the body decides. A reply with
// "ok": true and a non-empty "ts" gives that "ts", which names the message and later its thread.
std::optional<std::string> SlackLogger::ThreadOf(const std::string& reply) {
  // With exceptions turned off, a broken reply comes back as a discarded value.
  const Engine::Json document = Engine::Json::parse(reply, nullptr, false);
  if (document.is_discarded() || !document.is_object()) {
    Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] the reply is not JSON");
    return std::nullopt;
  }
  const auto ok = document.find("ok");
  if (ok == document.end() || !ok->is_boolean() || !ok->get<bool>()) {
    const auto error = document.find("error");
    Engine::Debug::LogWarning(
        "[SlackLogger.UploadScreenShot] the report was refused: " +
        (error != document.end() && error->is_string() ? LoggedReply(error->get<std::string>())
                                                       : std::string("no \"ok\": true")));
    return std::nullopt;
  }
  const auto ts = document.find("ts");
  if (ts == document.end() || !ts->is_string() || ts->get<std::string>().empty()) {
    Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] the reply has no \"ts\"");
    return std::nullopt;
  }
  return ts->get<std::string>();
}

// The strings are taken by value because the coroutine runs on for many frames after SendToRemote
// has returned and its references may be gone.
Engine::Routine SlackLogger::UploadScreenShot(std::string inCondition, std::string inStackTrace) {
  // 1. The report.
  Engine::WWWForm form;
  form.AddField("token", BuildSetting::SLACK_TOKEN());
  form.AddField("channel", BuildSetting::SLACK());
  form.AddField("text", "Exception Occured : " + os + " v" + Engine::SystemInfo::AppVersion() +
                            " " + Engine::SystemInfo::ProductName());
  form.AddField("attachments", AttachmentsJson(inCondition, inStackTrace));
  form.AddField("icon_emoji", ":" + BuildSetting::CODE() + ":");
  form.AddField("username", Engine::SystemInfo::ProductName());
  std::shared_ptr<Engine::WebRequest> report =
      Engine::WebRequest::Post(ApiUrl("chat.postMessage"), std::move(form));
  while (!report->IsDone()) co_await Engine::NextFrame{};

  // 2. The reply.
  std::optional<std::string> thread;
  {
    ReportingScope scope(_reportingDepth);
    // An empty body is logged as "ERROR"; the checks below then find the actual reason.
    Engine::Debug::Log(report->Text().empty() ? std::string("ERROR") : LoggedReply(report->Text()));
    if (report->Result() != Engine::WebRequestResult::Success) {
      Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] the report was not sent: " +
                                report->Error());
    } else if (report->ResponseCode() != 200) {
      Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] the report was refused: HTTP " +
                                std::to_string(report->ResponseCode()));
    } else {
      thread = ThreadOf(report->Text());
    }
  }
  // Without a thread there is nowhere to attach a picture, so none is taken.
  if (!thread) {
    ++_failed;
    co_return;
  }
  // Counts the text message alone. If the screenshot fails later, the same report also adds to
  // _failed.
  ++_sent;
  // Frees the request and its reply before the longer screenshot steps.
  report.reset();
  co_await Engine::WaitForEndOfFrame{};

  // 3. The screen as it is at the end of this frame.
  auto shot = std::make_unique<Engine::Texture2D>(Engine::Screen::Width(), Engine::Screen::Height());
  {
    ReportingScope scope(_reportingDepth);
    // Copies the whole screen, from its origin, to the texture's origin; the texture was made with
    // the same width and height.
    shot->ReadPixels({0, 0, static_cast<float>(Engine::Screen::Width()),
                      static_cast<float>(Engine::Screen::Height())},
                     0, 0);
    shot->Apply();
  }
  co_await Engine::WaitForEndOfFrame{};

  // 4. Its own file, written whole.
  const std::filesystem::path path =
      Engine::Paths::PersistentDataPath() / (SHOT_PREFIX + std::to_string(++_nextShot) + ".png");
  // Stays false when the encoder gives no bytes or the write fails; step 5 then skips the read.
  bool written = false;
  {
    ReportingScope scope(_reportingDepth);
    const std::vector<std::uint8_t> png = shot->EncodeToPNG();
    // The pixels are no longer needed once the PNG exists, so they are freed before the write and
    // the delay.
    shot.reset();
    written = !png.empty() &&
              Engine::Files::WriteAtomic(
                  path, std::span(reinterpret_cast<const std::byte*>(png.data()), png.size()));
  }
  // The wait lies outside the scope above, so errors from other code during the delay are still
  // reported.
  co_await Util::CoroutineUtil::WaitForSecondsUnscaled(UPLOAD_DELAY);

  // 5. The upload into the report's thread; the file goes either way.
  std::optional<std::string> bytes;
  {
    ReportingScope scope(_reportingDepth);
    // The bytes must be in memory before the file is removed. The removal also runs after a failed
    // write, and its own error is ignored.
    if (written) bytes = Engine::Files::ReadAll(path);
    std::error_code ec;
    std::filesystem::remove(path, ec);
    if (!bytes) {
      Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] no screenshot to upload");
      ++_failed;
      co_return;
    }
  }
  Engine::WWWForm upload;
  upload.AddField("token", BuildSetting::SLACK_TOKEN());
  // The "ts" of the first message ties the file to it as a reply.
  upload.AddField("thread_ts", *thread);
  upload.AddField("channels", BuildSetting::SLACK());
  upload.AddField("icon_emoji", ":" + BuildSetting::CODE() + ":");
  upload.AddField("username", Engine::SystemInfo::ProductName());
  // The bytes are moved into the form, so they must not be used after this line.
  upload.AddBinaryData("file", std::move(*bytes), "screenshot.png", "image/png");
  std::shared_ptr<Engine::WebRequest> request =
      Engine::WebRequest::Post(ApiUrl("files.upload"), std::move(upload));
  while (!request->IsDone()) co_await Engine::NextFrame{};
  // A finished request can still carry an HTTP error, so both the result and the code are tested.
  // The log prefers the request's own error text and falls back to the code, such as "HTTP 500".
  if (request->Result() != Engine::WebRequestResult::Success || request->ResponseCode() != 200) {
    ReportingScope scope(_reportingDepth);
    Engine::Debug::LogWarning("[SlackLogger.UploadScreenShot] the screenshot was not uploaded: " +
                              (request->Error().empty()
                                   ? "HTTP " + std::to_string(request->ResponseCode())
                                   : request->Error()));
    ++_failed;
  }
}

}  // namespace Quillfen::Core
