/*
 * Holds web requests from creation to result. Post checks the address and queues the request;
 * StartQueued hands queued requests to the transport while there are free slots, and Pump, run
 * once a frame, collects replies and refills the slots. The queue, the transport and the system
 * that calls Pump live in one NetState. Nothing here locks, so calls belong on one thread.
 */
#include "engine/net/web_request.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>

#include "engine/core/runtime.h"

namespace Engine {
namespace {

// Pumps the requests once a frame, before the per-frame work, so a routine that waits
// for a reply sees it in the frame it came.
class WebRequestSystem final : public RuntimeSystem {
 public:
  void PollInput() override { WebRequests::Pump(); }
};

// Shared by the WebRequests functions. system sits here because the runtime is given its address,
// which must stay valid after Enqueue returns.
struct NetState {
  std::unique_ptr<WebTransport> transport;
  std::deque<std::shared_ptr<WebRequest>> queue;  // waiting for a free slot
  WebRequestSystem system;
  bool systemAdded = false;
};

NetState& State() {
  static NetState state;
  return state;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Takes unsigned char because tolower is undefined for negative values, which a plain char can
  // hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

void WWWForm::AddField(std::string name, std::string value) {
  // The empty file name is what marks a plain field for the transports.
  _parts.push_back({std::move(name), std::move(value), {}, {}});
}

void WWWForm::AddBinaryData(std::string name, std::string bytes, std::string fileName,
                            std::string contentType) {
  // A file name must not stay empty, or the transports would send the bytes as a plain field.
  if (fileName.empty()) fileName = "file.dat";
  if (contentType.empty()) contentType = "application/octet-stream";
  _parts.push_back({std::move(name), std::move(bytes), std::move(fileName), std::move(contentType)});
}

// Allows https to any host, and http to this machine only. The authority is what stands between
// "://" and the first slash, question mark or hash. For http, localhost:8080 is cut at the colon
// to localhost and passes; the whole name must match, so localhost.example does not.
bool WebRequest::IsAllowedUrl(std::string_view url) {
  const std::size_t sep = url.find("://");
  if (sep == std::string_view::npos) return false;
  const std::string scheme = Lower(url.substr(0, sep));
  const std::string_view rest = url.substr(sep + 3);
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.empty()) return false;
  // Only a host and a port: no user part, no spaces or other surprises a parser might
  // read differently from this one.
  for (char c : authority) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':' ||
          c == '[' || c == ']'))
      return false;
  }
  if (scheme == "https") return true;
  if (scheme != "http") return false;
  std::string host;
  if (authority.front() == '[') {
    const std::size_t close = authority.find(']');
    if (close == std::string_view::npos) return false;
    host = Lower(authority.substr(0, close + 1));
  } else {
    host = Lower(authority.substr(0, authority.find(':')));
  }
  return host == "127.0.0.1" || host == "localhost" || host == "[::1]";
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, WWWForm form) {
  auto request = std::make_shared<WebRequest>(std::move(url), std::move(form));
  if (!IsAllowedUrl(request->_url)) {
    // The caller gets a request that is already done and was never queued, so a refusal is read
    // like any other result.
    request->Finish(WebRequestResult::RefusedUrl, 0,
                    "only https, or http to a loopback address, is sent");
    return request;
  }
  WebRequests::Enqueue(request);
  return request;
}

void WebRequest::Abort() {
  if (IsDone()) return;
  // Finish comes before Cancel, because Cancel drops the references held by the queue and the
  // transport, and one of them may be the last.
  Finish(WebRequestResult::Aborted, 0, "aborted");
  WebRequests::Cancel(*this);
}

// The first result stands: a later call, such as one from CancelAll after an Abort, changes
// nothing.
void WebRequest::Finish(WebRequestResult result, long responseCode, std::string error) {
  if (IsDone()) return;
  _result = result;
  _responseCode = responseCode;
  _error = std::move(error);
}

bool WebRequest::AppendReply(std::string_view bytes) {
  // The min keeps the unsigned subtraction from wrapping. With a limit of 10 and 8 bytes held,
  // room is 2: of 5 new bytes 2 are kept and the result is false. Filling the limit exactly still
  // gives true.
  const std::size_t room = MaxReplyBytes() - std::min(MaxReplyBytes(), _text.size());
  _text.append(bytes.substr(0, room));
  return bytes.size() <= room;
}

// A path set in the program wins over the environment; an empty result leaves the choice to the
// transport.
std::string WebRequests::CaFile() {
  if (!_caFile.empty()) return _caFile;
  const char* env = std::getenv("RUNNER_CA_FILE");
  return env != nullptr ? std::string(env) : std::string();
}

WebTransport& WebRequests::Transport() {
  NetState& state = State();
  // Made on first use, and again after SetTransport was given null.
  if (!state.transport) state.transport = MakePlatformTransport();
  return *state.transport;
}

void WebRequests::Enqueue(const std::shared_ptr<WebRequest>& request) {
  NetState& state = State();
  if (!state.systemAdded) {
    // Systems stay registered across runtime resets; this one costs nothing when idle.
    Runtime::AddSystem(&state.system);
    state.systemAdded = true;
  }
  state.queue.push_back(request);
  StartQueued();
}

void WebRequests::StartQueued() {
  NetState& state = State();
  // Oldest first. The limit counts as at least 1, so a setting of 0 cannot hold the queue up for
  // good. A request that fails inside Start takes no slot, and the loop goes on to the next.
  while (!state.queue.empty() && Transport().InFlight() < std::max<std::size_t>(1, _limits.maxInFlight)) {
    std::shared_ptr<WebRequest> next = std::move(state.queue.front());
    state.queue.pop_front();
    if (!next->IsDone()) Transport().Start(next);
  }
}

// Looks in both places, as the request may be waiting or in flight. A slot freed here is filled by
// the next Pump or Enqueue.
void WebRequests::Cancel(WebRequest& request) {
  NetState& state = State();
  std::erase_if(state.queue, [&](const auto& queued) { return queued.get() == &request; });
  if (state.transport) state.transport->Cancel(request);
}

std::size_t WebRequests::Pending() {
  NetState& state = State();
  // Asks for the transport only if there is one, so that counting does not create it.
  return state.queue.size() + (state.transport ? state.transport->InFlight() : 0);
}

void WebRequests::Pump() {
  NetState& state = State();
  if (!state.transport || (state.transport->InFlight() == 0 && state.queue.empty())) return;
  state.transport->Pump();
  // Runs after the transport's Pump, so slots freed by finished requests are filled in the same
  // frame.
  StartQueued();
}

void WebRequests::Reset() {
  NetState& state = State();
  // Waiting requests are finished, not just dropped, so that code holding one sees it end.
  for (auto& queued : state.queue) queued->Finish(WebRequestResult::Aborted, 0, "aborted");
  state.queue.clear();
  if (state.transport) state.transport->CancelAll();
}

void WebRequests::SetTransport(std::unique_ptr<WebTransport> transport) {
  // Must come before the swap, so that the old transport cancels its own requests and the new one
  // starts with an empty queue.
  Reset();
  State().transport = std::move(transport);
}

}  // namespace Engine
