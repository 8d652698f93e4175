#pragma once
// Posts errors to the chat channel of the build (development builds only): a message
// with coloured attachments (the error, its call stack, the device), then a screenshot
// of that moment uploaded into the message's thread. Each distinct error (message and
// stack trace together) is posted once per run, at most REPORTS_PER_MINUTE a minute of
// unscaled time; an error over that limit counts as reported and is dropped. The
// reporter's own failures are warnings, so they never report themselves.

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/routine.h"

namespace Quillfen::Core {

class SlackLogger {
 public:
  static constexpr int REPORTS_PER_MINUTE = 5;
  static constexpr double UPLOAD_DELAY = 2;  // seconds between the screenshot and its upload

  SlackLogger();

  // Files one report for an error, unless it was reported before or reporting is off.
  void SendToRemote(const std::string& inCondition, const std::string& inStackTrace);
  // Posts the report, then the screenshot into its thread.
  Engine::Routine UploadScreenShot(std::string inCondition, std::string inStackTrace);
  // Adds an attachment to every report: {"color": "5040ff", "title": ..., "text": ...}.
  void SetupAdditionalData(std::string inTitle, std::string inContents);

  // What the reporter has done this run.
  int Sent() const { return _sent; }
  int Failed() const { return _failed; }
  int Suppressed() const { return _suppressed; }
  std::optional<bool> Enabled() const { return _enabled; }

  // True while the reporter's own work runs: errors logged meanwhile are its own.
  static bool IsReporting() { return _reportingDepth > 0; }

 private:
  struct Attachment {
    std::string color, title, text;
  };
  // The attachments array and the forms of the two posts.
  std::string AttachmentsJson(const std::string& condition, const std::string& stackTrace) const;
  // The reply's thread id, or nullopt (with a warning) when the reply is not a success.
  static std::optional<std::string> ThreadOf(const std::string& reply);

  std::set<std::pair<std::string, std::string>> _reported;
  std::deque<double> _recentReports;  // unscaled times of the last posts
  std::vector<Attachment> additionalDataList;
  std::string os = "aos";
  std::optional<bool> _enabled;
  int _sent = 0, _failed = 0, _suppressed = 0, _nextShot = 0;

  static inline int _reportingDepth = 0;
};

}  // namespace Quillfen::Core
