/*
 * Exercises web requests from the URL check through to the final result. Most tests post a form to
 * a local ChatTestServer, run frames until the request ends, then check its result, status and
 * what the server received. The queueing test swaps in a transport that sends nothing, so the test
 * itself decides when a request finishes. Limits, CA file and transport are set through static
 * calls on WebRequests, so they outlast a request and have to be put back after use.
 */
#include "engine/net/web_request.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "tests/support/chat_test_server.h"
#include "tests/support/engine_fixture.h"

namespace Engine {
namespace {

using Testing::ChatTestServer;

class WebRequestTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Makes the test CA the one server certificates are checked against, so the local TLS server
    // is accepted.
    WebRequests::SetCaFile(Testing::TestCa().caFile());
  }
  void TearDown() override {
    // Ends leftover requests before the settings change and the engine fixture is torn down.
    WebRequests::Reset();
    WebRequests::SetLimits({});
    WebRequests::SetCaFile({});
    EngineTest::TearDown();
  }
  // Runs frames (pausing a little between them) until the request ends or `seconds` pass.
  static void StepUntilDone(const WebRequest& request, double seconds = 10) {
    // Running out of time is not reported here; the caller's check of Result() catches it. The
    // pause gives the server real time to answer, as frames alone could pass too quickly.
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!request.IsDone() && std::chrono::steady_clock::now() < end) {
      Frames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
  static WWWForm SampleForm() {
    WWWForm form;
    form.AddField("channel", "#errors");
    // The eight bytes are the PNG signature, with a carriage return, line feeds and a control
    // byte, so any text conversion on the way would show.
    form.AddBinaryData("file", std::string("\x89PNG\r\n\x1a\n", 8) + "rest", "screenshot.png",
                       "image/png");
    return form;
  }
};

// The host has to be judged after parsing, not by prefix: a name may merely begin with the
// loopback address, or the address may be user info before an @. User info is refused even over
// https, while the scheme's case does not matter.
TEST(WebRequestUrlTest, OnlyHttpsOrLoopbackHttpIsSent) {
  struct Case {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://chat.example.com/api/chat.postMessage", true},
      {"HTTPS://chat.example.com", true},
      {"http://127.0.0.1:8080/api", true},
      {"http://localhost/api", true},
      {"http://[::1]:9/api", true},
      {"http://chat.example.com/api", false},
      {"http://127.0.0.1.example.com/api", false},
      {"http://127.0.0.1@chat.example.com/api", false},
      {"https://user:pw@chat.example.com/", false},
      {"ftp://127.0.0.1/", false},
      {"file:///etc/passwd", false},
      {"127.0.0.1:8080", false},
      {"https://", false},
  };
  for (const Case& c : cases) EXPECT_EQ(WebRequest::IsAllowedUrl(c.url), c.allowed) << c.url;
}

// Post settles a refused URL itself, so no frame is needed and nothing is queued.
TEST_F(WebRequestTest, RefusedUrlEndsAtOnceWithoutSending) {
  auto request = WebRequest::Post("http://chat.example.com/api", SampleForm());
  EXPECT_TRUE(request->IsDone());
  EXPECT_EQ(request->Result(), WebRequestResult::RefusedUrl);
  EXPECT_EQ(WebRequests::Pending(), 0u);
}

TEST_F(WebRequestTest, PostsMultipartFormOverVerifiedTls) {
  ChatTestServer server("ok");
  ASSERT_NE(server.Port(), 0);
  auto request = WebRequest::Post(server.BaseUrl() + "/api/chat.postMessage", SampleForm());
  // Post returns before the exchange is over; the request finishes during later frames.
  EXPECT_FALSE(request->IsDone());
  StepUntilDone(*request);
  ASSERT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
  EXPECT_EQ(request->ResponseCode(), 200);
  EXPECT_NE(request->Text().find("\"ts\""), std::string::npos);
  const auto received = server.Requests();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0]["path"], "/api/chat.postMessage");
  EXPECT_EQ(received[0]["fields"]["channel"], "#errors");
  EXPECT_EQ(received[0]["fields"]["file"]["filename"], "screenshot.png");
  EXPECT_EQ(received[0]["fields"]["file"]["contentType"], "image/png");
  EXPECT_EQ(received[0]["fields"]["file"]["head"], "89504e470d0a1a0a");
}

// The handshake fails before any HTTP reply, hence the status of 0.
TEST_F(WebRequestTest, SelfSignedCertificateIsRefused) {
  ChatTestServer server("ok", ChatTestServer::Tls::SelfSigned);
  ASSERT_NE(server.Port(), 0);
  auto request = WebRequest::Post(server.BaseUrl() + "/api/chat.postMessage", SampleForm());
  StepUntilDone(*request);
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
  EXPECT_EQ(request->ResponseCode(), 0);
}

// Success means a complete reply arrived, whatever its status or content, so a 500 or a non-JSON
// body still counts and callers must look at ResponseCode(). An oversized reply keeps the status
// received before it was cut off.
TEST_F(WebRequestTest, FaultyServersEndTheRequestWithTheirResult) {
  // The total of 1.5 seconds is well below the 10 that StepUntilDone waits, so the hanging server
  // is ended by the request's own timeout.
  WebRequests::SetLimits({.connectTimeout = 2, .totalTimeout = 1.5, .maxInFlight = 8});
  struct Case {
    const char* mode;
    WebRequestResult result;
    long status;
  } cases[] = {
      {"status500", WebRequestResult::Success, 500},
      {"nonjson", WebRequestResult::Success, 200},
      {"huge", WebRequestResult::ReplyTooLarge, 200},
      {"hang", WebRequestResult::ConnectionError, 0},
  };
  for (const Case& c : cases) {
    ChatTestServer server(c.mode);
    ASSERT_NE(server.Port(), 0) << c.mode;
    auto request = WebRequest::Post(server.BaseUrl() + "/api/chat.postMessage", SampleForm());
    StepUntilDone(*request);
    EXPECT_EQ(request->Result(), c.result) << c.mode << ": " << request->Error();
    EXPECT_EQ(request->ResponseCode(), c.status) << c.mode;
    EXPECT_LE(request->Text().size(), WebRequest::MaxReplyBytes()) << c.mode;
  }
}

// Starting and destroying a server yields a port that was just free. Plain http passes the URL
// check because the host is loopback, so the failure comes from connecting.
TEST_F(WebRequestTest, NobodyListeningIsAConnectionError) {
  int port = 0;
  {
    ChatTestServer server("ok", ChatTestServer::Tls::None);
    port = server.Port();
  }  // the port is free again
  ASSERT_NE(port, 0);
  auto request =
      WebRequest::Post("http://127.0.0.1:" + std::to_string(port) + "/api", SampleForm());
  StepUntilDone(*request);
  EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
}

// Records what it is asked to do; finishes a request only when told.
class FakeTransport final : public WebTransport {
 public:
  // The list belongs to the test and must outlive this transport, which appends to it through the
  // raw pointer.
  explicit FakeTransport(std::vector<std::shared_ptr<WebRequest>>* started) : _started(started) {}
  void Start(const std::shared_ptr<WebRequest>& request) override {
    // One list records every start in order; the other holds those still occupying a slot.
    _started->push_back(request);
    _live.push_back(request);
  }
  void Pump() override {
    // A finished request keeps its slot until the next Pump.
    std::erase_if(_live, [](const auto& r) { return r->IsDone(); });
  }
  void Cancel(const WebRequest& request) override {
    std::erase_if(_live, [&](const auto& r) { return r.get() == &request; });
  }
  std::size_t InFlight() const override { return _live.size(); }
  void CancelAll() override { _live.clear(); }

 private:
  std::vector<std::shared_ptr<WebRequest>>* _started;
  std::vector<std::shared_ptr<WebRequest>> _live;
};

TEST_F(WebRequestTest, RequestsPastTheCapWaitForAFreeSlot) {
  std::vector<std::shared_ptr<WebRequest>> started;
  WebRequests::SetTransport(std::make_unique<FakeTransport>(&started));
  WebRequests::SetLimits({.connectTimeout = 1, .totalTimeout = 1, .maxInFlight = 2});
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (int i = 0; i < 5; ++i)
    requests.push_back(WebRequest::Post("https://chat.example.com/" + std::to_string(i), {}));
  // With a cap of 2, requests 0 and 1 start and 2 to 4 wait; Pending() counts both groups.
  EXPECT_EQ(started.size(), 2u);
  EXPECT_EQ(WebRequests::Pending(), 5u);

  // Finishing 0 frees one slot at the next frame. The aborted 2 is passed over, so 3 starts,
  // leaving 1, 3 and 4 pending.
  requests[0]->Finish(WebRequestResult::Success, 200, {});
  requests[2]->Abort();  // still queued: it never starts
  Frames(1);
  ASSERT_EQ(started.size(), 3u);
  EXPECT_EQ(started[2]->Url(), "https://chat.example.com/3");
  EXPECT_EQ(WebRequests::Pending(), 3u);

  // Reset also aborts requests still waiting in the queue, such as 4.
  WebRequests::Reset();
  EXPECT_EQ(requests[4]->Result(), WebRequestResult::Aborted);
  // Drops the fake before the list it points to goes out of scope.
  WebRequests::SetTransport(nullptr);
}

}  // namespace
}  // namespace Engine
