#include "tests/support/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Testing {

ProcessResult RunRunner(const std::string& arguments, int timeoutSeconds,
                        const std::string& environment) {
  const std::string err = FreshFolder("runner-stderr") + "/stderr.txt";
  const std::string timeout =
      timeoutSeconds > 0 ? "timeout -s KILL " + std::to_string(timeoutSeconds) + " " : "";
  const std::string command = (environment.empty() ? "" : "env " + environment + " ") + timeout +
                              std::string(RUNNER_BINARY) + " " + arguments + " 2> " + err;
  const int status = std::system(command.c_str());
  ProcessResult result;
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errorOutput = ReadText(err);
  return result;
}

std::string FreshFolder(const std::string& name) {
  static int counter = 0;
  const auto folder = std::filesystem::temp_directory_path() /
                      (name + "-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder.string();
}

std::string ReadText(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteText(const std::string& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

}  // namespace Testing
