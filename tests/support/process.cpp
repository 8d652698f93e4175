/*
 * Starts the runner through the shell and keeps this process's scratch folders under a single
 * root. One static Scratch record holds the root, its owner and the folder list, and its
 * destructor clears the disk at a normal exit. FreshFolder goes through ScratchRoot, so the root
 * exists before any folder in it, and RunRunner takes a fresh folder for each run's error output.
 */
#include "tests/support/process.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

namespace Testing {
namespace {

struct Scratch {
  std::mutex mutex;
  std::string root;
  pid_t owner = 0;
  bool keep = false;
  std::vector<std::string> folders;

  // Runs with the destruction of statics, so abort() or a crash skips it. The error_code overload
  // keeps a failed removal from throwing out of a destructor.
  ~Scratch() {
    if (root.empty() || ::getpid() != owner) return;
    if (keep) {
      std::fprintf(stderr, "scratch folders kept in %s\n", root.c_str());
      return;
    }
    std::error_code error;
    std::filesystem::remove_all(root, error);
    if (error)
      std::fprintf(stderr, "cannot remove the scratch folders in %s: %s\n", root.c_str(),
                   error.message().c_str());
  }
};

Scratch& State() {
  static Scratch scratch;
  return scratch;
}

}  // namespace

ProcessResult RunRunner(const std::string& arguments, int timeoutSeconds,
                        const std::string& environment) {
  const std::string err = FreshFolder("runner-stderr") + "/stderr.txt";
  const std::string timeout =
      timeoutSeconds > 0 ? "timeout -s KILL " + std::to_string(timeoutSeconds) + " " : "";
  // With environment "A=1" and a timeout of 5 the shell gets: env A=1 timeout -s KILL 5 <runner>
  // <arguments> 2> <err>.
  const std::string command = (environment.empty() ? "" : "env " + environment + " ") + timeout +
                              std::string(RUNNER_BINARY) + " " + arguments + " 2> " + err;
  const int status = std::system(command.c_str());
  ProcessResult result;
  // system() gives a wait status, not an exit code; -1 stands for a shell that could not be
  // started or did not exit by itself.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.errorOutput = ReadText(err);
  return result;
}

const std::string& ScratchRoot() {
  Scratch& scratch = State();
  std::lock_guard lock(scratch.mutex);
  if (!scratch.root.empty()) return scratch.root;
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = "/tmp";
  std::string pattern = (base / (std::string(program_invocation_short_name) + "-" +
                                 std::to_string(::getpid()) + "-XXXXXX"))
                            .string();
  // mkdtemp replaces the six X in place, so afterwards pattern is the path of the new folder.
  if (::mkdtemp(pattern.data()) == nullptr) {
    std::fprintf(stderr, "cannot make a scratch folder in %s: %s\n", base.c_str(),
                 std::strerror(errno));
    std::abort();
  }
  scratch.root = pattern;
  scratch.owner = ::getpid();
  ::setenv("TMPDIR", scratch.root.c_str(), 1);
  return scratch.root;
}

std::string FreshFolder(const std::string& name) {
  // Must come before the lock below: ScratchRoot takes the same mutex, which is not recursive.
  const std::string& root = ScratchRoot();
  Scratch& scratch = State();
  std::lock_guard lock(scratch.mutex);
  // The number counts all folders of the process, not those of one name: "a-1" is followed by
  // "b-2".
  const std::string folder = root + "/" + name + "-" + std::to_string(scratch.folders.size() + 1);
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  scratch.folders.push_back(folder);
  return folder;
}

const std::vector<std::string>& ScratchFolders() { return State().folders; }

void KeepScratch() {
  Scratch& scratch = State();
  std::lock_guard lock(scratch.mutex);
  scratch.keep = true;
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
