// The web platform's own bodies, checked in a browser by browser_test.mjs: MD5 digests
// of the standard test inputs and a few more (the script compares them with its own), and
// the engine's web requests over the browser's fetch against the test's loopback server
// (the page's own origin): a reply's status and body, a reply longer than the engine
// keeps, the total timeout, and a request cancelled while the server holds it. Each
// frame pumps the requests; once all have ended (and a cancelled one has had time to
// come back by mistake) the outcome is left in window.webCheck as JSON.

#include <emscripten.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/md5.h"
#include "engine/net/web_request.h"

namespace {

struct Case {
  std::string name;
  std::shared_ptr<Engine::WebRequest> request;
  double started = 0;  // ms, the page's clock
  double ended = 0;
};

struct Check {
  std::vector<Case> cases;
  int frame = 0;
  int cancelledAt = -1;
  bool reported = false;
};

Check& State() {
  static Check check;
  return check;
}

EM_JS(void, ShowOutcome, (const char* json), { window.webCheck = JSON.parse(UTF8ToString(json)); });

std::string Origin() { return emscripten_run_script_string("location.origin + '/'"); }

void Start(const std::string& name, const std::string& path, Engine::WWWForm form = {}) {
  State().cases.push_back(
      {name, Engine::WebRequest::Post(Origin() + path, std::move(form)), emscripten_get_now(), 0});
}

void Report() {
  Engine::Json out = Engine::Json::object();
  for (const Case& c : State().cases) {
    const Engine::WebRequest& r = *c.request;
    out[c.name] = {{"result", static_cast<int>(r.Result())},
                   {"status", r.ResponseCode()},
                   {"body", r.Text().size() <= 200 ? r.Text() : std::string()},
                   {"bodySize", r.Text().size()},
                   {"error", r.Error()},
                   {"seconds", (c.ended - c.started) / 1000}};
  }
  out["inFlight"] = Engine::WebRequests::Pending();
  // The standard's own suite, text beyond ASCII, and inputs about a block's length.
  const std::vector<std::string> inputs = {
      "", "a", "abc", "message digest", "abcdefghijklmnopqrstuvwxyz",
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
      "12345678901234567890123456789012345678901234567890123456789012345678901234567890",
      "Stufe 3 überspringen 🏃", std::string(55, 'x'), std::string(56, 'x'),
      std::string(64, 'x'), std::string(1000, 'a')};
  Engine::Json digests = Engine::Json::array();
  for (const std::string& input : inputs) digests.push_back({{"input", input}, {"md5", Engine::Md5Hex(input)}});
  out["md5"] = std::move(digests);
  ShowOutcome(out.dump().c_str());
}

void Frame() {
  Check& check = State();
  Engine::WebRequests::Pump();
  ++check.frame;
  for (Case& c : check.cases)
    if (c.request->IsDone() && c.ended == 0) c.ended = emscripten_get_now();
  // The cancelled request is ended once the server has had it for a while.
  Case& cancelled = check.cases.back();
  if (check.frame == 30) {
    cancelled.request->Abort();
    check.cancelledAt = check.frame;
  }
  bool allDone = true;
  for (const Case& c : check.cases) allDone = allDone && c.request->IsDone();
  if (allDone && check.frame > check.cancelledAt + 120 && !check.reported) {
    check.reported = true;
    Report();
  }
}

}  // namespace

int main() {
  Engine::WWWForm form;
  form.AddField("player", "Ada");
  form.AddBinaryData("log", "line one\n", "runner.log", "text/plain");
  Start("reply", "echo", std::move(form));
  Start("tooLong", "big");
  Engine::WebRequestLimits limits = Engine::WebRequests::Limits();
  const Engine::WebRequestLimits usual = limits;
  limits.totalTimeout = 1;
  Engine::WebRequests::SetLimits(limits);
  Start("timeout", "slow?name=timeout");
  Engine::WebRequests::SetLimits(usual);
  Start("cancel", "slow?name=cancel");
  emscripten_set_main_loop(Frame, 0, false);
  return 0;
}
