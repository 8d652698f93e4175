#include "engine/core/platform/web/web_page.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/json.h"
#include "engine/core/state_dump.h"

namespace Engine {
namespace {

struct FrameLoop {
  std::function<bool(double)> frame;
  double last = 0;
  // Milliseconds of each frame's own work, and between animation frames.
  std::vector<double> work, intervals;
  std::function<void()> hidden;
};

FrameLoop& Loop() {
  static FrameLoop loop;
  return loop;
}

void OnAnimationFrame() {
  FrameLoop& loop = Loop();
  const double now = emscripten_get_now() / 1000.0;
  const double delta = loop.last > 0 ? now - loop.last : 0.0;
  loop.last = now;
  const bool goOn = loop.frame(delta);
  if (delta > 0) loop.intervals.push_back(delta * 1000.0);
  loop.work.push_back(emscripten_get_now() - now * 1000.0);
  if (!goOn) emscripten_cancel_main_loop();
}

Json Percentiles(std::vector<double> values) {
  if (values.empty()) return nullptr;
  std::sort(values.begin(), values.end());
  auto at = [&](double p) {
    return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
  };
  double sum = 0;
  for (double v : values)
    sum += v;
  return {{"count", values.size()}, {"mean", sum / static_cast<double>(values.size())},
          {"p50", at(0.5)},         {"p90", at(0.9)},
          {"p99", at(0.99)},        {"max", values.back()}};
}

// The query string as one text of "key=value" lines, decoded by the browser.
// clang-format off
EM_JS(char*, QueryLines, (), {
  const lines = [];
  new URLSearchParams(location.search).forEach(function(value, key) {
    lines.push(key + "=" + value);
  });
  return allocateUTF8(lines.join("\n"));
});
// clang-format on

EM_JS(void, ShowPageMessage, (const char* text), { Module.runnerShowMessage(UTF8ToString(text)); });

EM_JS(void, SetPageStatus, (const char* status), { Module.runnerStatus = UTF8ToString(status); });

}  // namespace

std::vector<std::pair<std::string, std::string>> WebPage::QueryParameters() {
  char* text = QueryLines();
  const std::string lines(text);
  std::free(text);
  std::vector<std::pair<std::string, std::string>> parameters;
  std::size_t start = 0;
  while (start < lines.size()) {
    std::size_t end = lines.find('\n', start);
    if (end == std::string::npos) end = lines.size();
    const std::string line = lines.substr(start, end - start);
    const std::size_t equals = line.find('=');
    parameters.emplace_back(line.substr(0, equals), line.substr(equals + 1));
    start = end + 1;
  }
  return parameters;
}

void WebPage::RunFrames(std::function<bool(double)> frame) {
  Loop().frame = std::move(frame);
  Loop().last = 0;
  // 0 frames per second: the browser's animation frame paces the loop.
  emscripten_set_main_loop(OnAnimationFrame, 0, 1);
  __builtin_unreachable();
}

void WebPage::OnHidden(std::function<void()> hidden) {
  Loop().hidden = std::move(hidden);
  emscripten_set_visibilitychange_callback(
      nullptr, false, [](int, const EmscriptenVisibilityChangeEvent* event, void*) -> EM_BOOL {
        if (event->hidden && Loop().hidden) Loop().hidden();
        return false;
      });
}

void WebPage::ShowMessage(const std::string& text) {
  ShowPageMessage(text.c_str());
}

void WebPage::SetStatus(const std::string& status) {
  SetPageStatus(status.c_str());
}

}  // namespace Engine

// The page's runner.stateDump(): the same JSON text as --dump-state writes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runner_state_dump() {
  static std::string text;
  text = Engine::StateDump::Text();
  return text.c_str();
}

// The page's runner.frameStats(): percentiles, in milliseconds, of each frame's work
// (the game's step and its drawing calls) and of the time between animation frames.
extern "C" EMSCRIPTEN_KEEPALIVE const char* runner_frame_stats() {
  static std::string text;
  const Engine::FrameLoop& loop = Engine::Loop();
  text = Engine::Json{{"work", Engine::Percentiles(loop.work)},
                      {"interval", Engine::Percentiles(loop.intervals)}}
             .dump();
  return text.c_str();
}
