#pragma once
// The crash-reporting service: every error the log sees goes to it as one line.

#include <string_view>

namespace Engine {

class CrashReportingService {
 public:
  virtual ~CrashReportingService() = default;
  // Files one line (an error's text followed by its stack trace).
  virtual void Log(std::string_view line) = 0;
};

}  // namespace Engine
