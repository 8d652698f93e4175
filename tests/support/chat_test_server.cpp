/*
 * Runs a Python server as a child process and reads back the requests it records. The constructor
 * hands the child two paths in a fresh folder, one for its port and one for its record, then waits
 * for the port to appear. The destructor ends the child before it deletes that folder.
 */
#include "tests/support/chat_test_server.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/process.h"

namespace Testing {
namespace {

const std::string kSupport = std::string(RUNNER_ASSET_DIR) + "/../tests/support";

}  // namespace

const TestCertificates& TestCa() {
  // The static makes the script run once, on first use; if it fails, the folder is left empty.
  static const TestCertificates certificates = [] {
    TestCertificates made{FreshFolder("runner-test-ca")};
    const std::string command = "sh " + kSupport + "/make_test_ca.sh " + made.folder;
    if (std::system(command.c_str()) != 0) made.folder.clear();
    return made;
  }();
  return certificates;
}

ChatTestServer::ChatTestServer(const std::string& mode, Tls tls) : _tls(tls != Tls::None) {
  _folder = FreshFolder("runner-chat-server");
  const std::string portFile = _folder + "/port";
  std::vector<std::string> args = {"python3", kSupport + "/chat_server.py", "--mode", mode,
                                   "--record", _folder + "/requests.jsonl", "--port-file",
                                   portFile};
  if (tls != Tls::None) {
    const std::string& ca = TestCa().folder;
    const std::string name = tls == Tls::TestCa ? "server" : "self";
    args.insert(args.end(), {"--cert", ca + "/" + name + ".pem", "--key", ca + "/" + name + ".key"});
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The pointers refer to the strings in args, which stay in place until exec replaces the
    // process. If exec fails, _exit ends the child without running the test program's exit
    // handlers.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  _pid = pid;
  // Waits at most 200 * 25 ms = 5 s, and not at all when fork failed; without a port, _port stays
  // 0.
  for (int i = 0; i < 200 && _pid > 0; ++i) {
    const std::string port = ReadText(portFile);
    if (!port.empty()) {
      _port = std::atoi(port.c_str());
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
}

ChatTestServer::~ChatTestServer() {
  // The guard matters: kill with -1 would signal every process it may reach. Waiting afterwards
  // reaps the child.
  if (_pid > 0) {
    ::kill(_pid, SIGTERM);
    int status = 0;
    ::waitpid(_pid, &status, 0);
  }
  std::error_code ec;
  std::filesystem::remove_all(_folder, ec);
}

std::string ChatTestServer::BaseUrl() const {
  return std::string(_tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(_port);
}

std::vector<Engine::Json> ChatTestServer::Requests() const {
  std::vector<Engine::Json> lines;
  std::istringstream in(ReadText(_folder + "/requests.jsonl"));
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(Engine::Json::parse(line, nullptr, false));
  return lines;
}

}  // namespace Testing
