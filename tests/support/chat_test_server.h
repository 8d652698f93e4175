#pragma once
// The loopback chat web API (chat_server.py) in a child process, for tests: started on a
// free port of 127.0.0.1, stopped with the object. Each received request is one JSON
// line in Requests().

#include <string>
#include <vector>

#include "engine/core/json.h"

namespace Testing {

// The test certificates (see make_test_ca.sh), made once per test process.
struct TestCertificates {
  std::string folder;
  std::string caFile() const { return folder + "/ca.pem"; }
};
const TestCertificates& TestCa();

class ChatTestServer {
 public:
  enum class Tls { None, TestCa, SelfSigned };
  // Starts the server in `mode` (see chat_server.py); Port() is 0 when it did not start.
  explicit ChatTestServer(const std::string& mode, Tls tls = Tls::TestCa);
  ~ChatTestServer();
  ChatTestServer(const ChatTestServer&) = delete;
  ChatTestServer& operator=(const ChatTestServer&) = delete;

  int Port() const { return _port; }
  // The base URL of the API ("https://127.0.0.1:PORT").
  std::string BaseUrl() const;
  std::vector<Engine::Json> Requests() const;

 private:
  std::string _folder;
  int _pid = -1;
  int _port = 0;
  bool _tls = true;
};

}  // namespace Testing
