#pragma once
// Runs the runner program for whole-run tests, and the scratch folders of a test or
// benchmark process.

#include <string>
#include <vector>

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

// The one folder under the system's temporary folder that holds every scratch folder of
// this process, `<program>-<pid>-XXXXXX`, made on the first call. The call also points
// $TMPDIR at it, so that what this process and the programs it starts put in "the
// temporary folder" lands there too: call it first thing in main, before any thread
// starts. The process that made it removes it when it ends normally (a forked child
// never does), unless KeepScratch() was called.
const std::string& ScratchRoot();
// A fresh, empty folder `<name>-<n>` under the scratch root.
std::string FreshFolder(const std::string& name);
// Every folder FreshFolder made, in order.
const std::vector<std::string>& ScratchFolders();
// Leaves the scratch root in place at the end, for a look at what a failed test left.
void KeepScratch();

// The whole content of a file ("" when missing).
std::string ReadText(const std::string& file);
void WriteText(const std::string& file, const std::string& text);

}  // namespace Testing
