#pragma once
// Runs the runner program for whole-run tests.

#include <string>

namespace Testing {

struct ProcessResult {
  int exitCode = -1;
  std::string errorOutput;
};

// Runs `runner <arguments>` (arguments as shell words) and collects its standard error.
// With `timeoutSeconds`, a run that takes longer is killed and reports exit code 137;
// `environment` ("NAME=value ...", shell words) is set for that run only.
ProcessResult RunRunner(const std::string& arguments, int timeoutSeconds = 0,
                        const std::string& environment = "");
// A fresh, empty folder under the system's temporary folder.
std::string FreshFolder(const std::string& name);
// The whole content of a file ("" when missing).
std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

}  // namespace Testing
