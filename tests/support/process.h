#pragma once
// Runs the runner program for whole-run tests.

#include <string>

namespace Testing {

struct ProcessResult {
  int exitCode = -1;
  std::string errorOutput;
};

// Runs `runner <arguments>` (arguments as shell words) and collects its standard error;
// `environment` ("NAME=value ...", shell words) is set for that run only.
ProcessResult RunRunner(const std::string& arguments, const std::string& environment = "");
// A fresh, empty folder under the system's temporary folder.
std::string FreshFolder(const std::string& name);
// The whole content of a file ("" when missing).
std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

}  // namespace Testing
