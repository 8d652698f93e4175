// The web's transport: the browser's fetch. Each request becomes one fetch of a
// multipart form (FormData; file parts as Blobs); its reply comes back to the program
// between frames and is handed to the request in the next Pump, as on the desktop.
// The browser applies the page's own rules on top: another origin must allow the post
// (CORS), and certificates are the browser's to check.

#include <emscripten.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/web_request.h"

namespace Engine {
namespace {

struct Reply {
  int id = 0;
  long status = 0;
  std::string body;
  std::string error;  // empty when a reply came
  bool timedOut = false;
};

// Replies that came since the last Pump.
std::vector<Reply>& Arrived() {
  // Static rather than a member, because runner_fetch_done is a plain C function called from the
  // page and has no transport at hand.
  static std::vector<Reply> arrived;
  return arrived;
}

// clang-format off
EM_JS(void, StartFetch, (int id, const char* url, const char* const* names, const char* const* data,
                         const int* sizes, const char* const* fileNames, const char* const* types,
                         int parts, double timeoutSeconds), {
  const form = new FormData();
  for (let i = 0; i < parts; i++) {
    // The pointers are byte addresses while HEAP32 is indexed in 4-byte steps, hence the shift:
    // address 1024 is index 256.
    const name = UTF8ToString(HEAP32[(names >> 2) + i]);
    // slice copies the bytes out of the program's memory, so the form no longer depends on the
    // caller's buffers once StartFetch returns.
    const bytes = HEAPU8.slice(HEAP32[(data >> 2) + i], HEAP32[(data >> 2) + i] + HEAP32[(sizes >> 2) + i]);
    const fileName = UTF8ToString(HEAP32[(fileNames >> 2) + i]);
    const type = UTF8ToString(HEAP32[(types >> 2) + i]);
    // A file name makes the part a file; without one the bytes are decoded as UTF-8 text.
    if (fileName) form.append(name, new Blob([bytes], { type: type || "application/octet-stream" }), fileName);
    else form.append(name, new TextDecoder().decode(bytes));
  }
  const controller = new AbortController();
  Module.runnerFetches = Module.runnerFetches || {};
  Module.runnerFetches[id] = controller;
  let timedOut = false;
  const timer = setTimeout(function() { timedOut = true; controller.abort(); }, timeoutSeconds * 1000);
  const done = function(status, body, error) {
    // The timer stops and the controller is dropped first, so neither a late timeout nor
    // AbortFetch acts on a fetch that has ended.
    clearTimeout(timer);
    delete Module.runnerFetches[id];
    // One byte extra, so that an empty body still asks for a non-zero size.
    const bodyPtr = _malloc(body.length + 1);
    HEAPU8.set(body, bodyPtr);
    const errorPtr = allocateUTF8(error);
    _runner_fetch_done(id, status, bodyPtr, body.length, errorPtr, timedOut ? 1 : 0);
    _free(bodyPtr);
    _free(errorPtr);
  };
  fetch(UTF8ToString(url), { method: "POST", body: form, redirect: "manual", signal: controller.signal })
    .then(function(response) {
      // done waits for the whole body, so the timeout covers reading it as well as waiting for the
      // headers.
      return response.arrayBuffer().then(function(buffer) { done(response.status, new Uint8Array(buffer), ""); });
    })
    .catch(function(error) { done(0, new Uint8Array(0), String(error && error.message || error)); });
});

// Aborting makes the fetch fail, so done still reports this id later. Pump drops that report,
// because Cancel and CancelAll have taken the id out of _requests. An id whose fetch has ended is
// ignored.
EM_JS(void, AbortFetch, (int id), {
  const controller = Module.runnerFetches && Module.runnerFetches[id];
  if (controller) controller.abort();
});
// clang-format on

class FetchTransport final : public WebTransport {
 public:
  // The arrays only borrow pointers into the request's form. That is enough because StartFetch
  // copies everything before it returns, although the fetch itself runs on. Ids count up from 1,
  // so a late reply to a cancelled request cannot match a newer one of this transport.
  void Start(const std::shared_ptr<WebRequest>& request) override {
    const int id = ++_lastId;
    _requests[id] = request;
    std::vector<const char*> names, data, fileNames, types;
    std::vector<int> sizes;
    for (const FormPart& part : request->Form().Parts()) {
      names.push_back(part.name.c_str());
      data.push_back(part.data.data());
      sizes.push_back(static_cast<int>(part.data.size()));
      fileNames.push_back(part.fileName.c_str());
      types.push_back(part.contentType.c_str());
    }
    const WebRequestLimits& limits = WebRequests::Limits();
    StartFetch(id, request->Url().c_str(), names.data(), data.data(), sizes.data(),
               fileNames.data(), types.data(), static_cast<int>(names.size()),
               limits.totalTimeout);
  }

  void Pump() override {
    std::vector<Reply> arrived;
    // Takes the whole batch and leaves the shared list empty for the replies that come next.
    arrived.swap(Arrived());
    for (Reply& reply : arrived) {
      const auto it = _requests.find(reply.id);
      if (it == _requests.end()) continue;
      // Holds the request while its map entry is erased, since the map may have had the last
      // reference.
      const std::shared_ptr<WebRequest> request = it->second;
      _requests.erase(it);
      // A timeout also arrives as an error, from the aborted fetch; the flag only chooses the
      // message.
      if (!reply.error.empty()) {
        request->Finish(WebRequestResult::ConnectionError, 0,
                        reply.timedOut ? "timed out" : "the browser's fetch failed: " + reply.error);
      } else if (!request->AppendReply(reply.body)) {
        request->Finish(WebRequestResult::ReplyTooLarge, reply.status, "the reply is too large");
      } else {
        request->Finish(WebRequestResult::Success, reply.status, "");
      }
    }
  }

  void Cancel(const WebRequest& request) override {
    for (auto it = _requests.begin(); it != _requests.end(); ++it) {
      if (it->second.get() != &request) continue;
      AbortFetch(it->first);
      _requests.erase(it);
      return;
    }
  }

  std::size_t InFlight() const override { return _requests.size(); }

  void CancelAll() override {
    for (const auto& [id, request] : _requests) AbortFetch(id);
    _requests.clear();
  }

 private:
  int _lastId = 0;
  std::map<int, std::shared_ptr<WebRequest>> _requests;
};

}  // namespace

std::unique_ptr<WebTransport> MakePlatformTransport() {
  return std::make_unique<FetchTransport>();
}

}  // namespace Engine

// A fetch's end, from the page's side (StartFetch).
extern "C" EMSCRIPTEN_KEEPALIVE void runner_fetch_done(int id, int status, const char* body,
                                                       int size, const char* error, int timedOut) {
  // Copied by length, which keeps zero bytes in the body; the page's side frees both buffers as
  // soon as this returns.
  Engine::Arrived().push_back({id, status, std::string(body, static_cast<std::size_t>(size)),
                               error, timedOut != 0});
}
