// The desktop's web transport: libcurl's multi interface, moved on without waiting once
// a frame. curl tells which sockets it watches and when its next timer is due; a frame
// then costs one poll of those sockets, and curl runs only for a socket that is ready or
// a timer that is due.

#include <curl/curl.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/web_request.h"

namespace Engine {
namespace {

// One request in flight with the curl objects that serve it. curl keeps raw pointers to this
// struct and to errorText, so it lives on the heap behind a unique_ptr and keeps its address when
// _transfers grows.
struct Transfer {
  std::shared_ptr<WebRequest> request;
  CURL* easy = nullptr;
  curl_mime* mime = nullptr;
  bool overflow = false;
  char errorText[CURL_ERROR_SIZE] = {};
};

// curl's write callback, called with each piece of the body. Returning a count other than the one
// offered makes curl fail the transfer; overflow records why, so Pump can tell an overlong reply
// from a network error.
std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user) {
  auto* transfer = static_cast<Transfer*>(user);
  const std::size_t bytes = size * count;
  if (!transfer->request->AppendReply(std::string_view(data, bytes))) {
    transfer->overflow = true;
    return 0;  // curl ends the transfer with a write error
  }
  return bytes;
}

class CurlTransport final : public WebTransport {
 public:
  // If no multi handle can be made, the object still exists and Start ends each request with
  // ConnectionError.
  CurlTransport() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    _multi = curl_multi_init();
    if (_multi == nullptr) return;
    curl_multi_setopt(_multi, CURLMOPT_SOCKETFUNCTION, &CurlTransport::OnSocket);
    curl_multi_setopt(_multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(_multi, CURLMOPT_TIMERFUNCTION, &CurlTransport::OnTimer);
    curl_multi_setopt(_multi, CURLMOPT_TIMERDATA, this);
  }
  ~CurlTransport() override {
    // Easy handles must leave the multi handle before it is cleaned up. The cleanup may still call
    // OnSocket or OnTimer, which is fine here because the members outlive the destructor's body.
    CancelAll();
    curl_multi_cleanup(_multi);
  }

  // Sets up the transfer and hands it to curl without waiting. A failure finishes the request
  // before Start returns, and the transfer never enters _transfers, so InFlight counts accepted
  // ones only.
  void Start(const std::shared_ptr<WebRequest>& request) override {
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr || _multi == nullptr) {
      request->Finish(WebRequestResult::ConnectionError, 0, "the web client could not start");
      Release(*transfer);
      return;
    }
    CURL* easy = transfer->easy;
    const WebRequestLimits& limits = WebRequests::Limits();
    curl_easy_setopt(easy, CURLOPT_URL, request->Url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed, since its target would not have passed IsAllowedUrl. The 3xx
    // reply itself comes back as the result.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_PROXY, "");  // never through a proxy from the environment
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_VERBOSE, 0L);  // the form may carry a secret
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Runner");
    // curl reads 0 as its default here, and as no limit for the total time below, so both are held
    // to at least 1 ms: 0 gives 0.001 * 1000 = 1, and 2.5 seconds gives 2500.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::max(0.001, limits.connectTimeout) * 1000));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                     static_cast<long>(std::max(0.001, limits.totalTimeout) * 1000));
    const std::string caFile = WebRequests::CaFile();
    if (!caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnReply);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    // Lets Pump get from a finished easy handle back to its Transfer.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());

    transfer->mime = curl_mime_init(easy);
    for (const FormPart& part : request->Form().Parts()) {
      curl_mimepart* mimePart = curl_mime_addpart(transfer->mime);
      curl_mime_name(mimePart, part.name.c_str());
      // curl copies the bytes, and the explicit size lets them contain zeros.
      curl_mime_data(mimePart, part.data.data(), part.data.size());
      if (!part.fileName.empty()) {
        curl_mime_filename(mimePart, part.fileName.c_str());
        curl_mime_type(mimePart, part.contentType.c_str());
      }
    }
    curl_easy_setopt(easy, CURLOPT_MIMEPOST, transfer->mime);

    if (curl_multi_add_handle(_multi, easy) != CURLM_OK) {
      request->Finish(WebRequestResult::ConnectionError, 0, "the web client refused the request");
      Release(*transfer);
      return;
    }
    // Adding the handle made curl ask for a timer through OnTimer, so the next Pump that finds it
    // due gets the transfer moving.
    _transfers.push_back(std::move(transfer));
  }

  void Pump() override {
    if (_transfers.empty()) return;
    int running = 0;
    if (_due && Clock::now() >= *_due) {
      // Cleared before the call, because curl may set its next timer through OnTimer during it;
      // clearing afterwards would lose that timer and could stall the transfer.
      _due.reset();
      curl_multi_socket_action(_multi, CURL_SOCKET_TIMEOUT, 0, &running);
    }
    _polled.clear();
    // Polls a copy of the socket list, since curl may call OnSocket and change _sockets while the
    // results are being worked through.
    for (const auto& [socket, events] : _sockets) _polled.push_back({socket, events, 0});
    if (!_polled.empty() && ::poll(_polled.data(), _polled.size(), 0) > 0) {
      for (const pollfd& entry : _polled) {
        if (entry.revents == 0) continue;
        int flags = 0;
        // A hang-up counts as readable, so that curl reads the remaining data and notices the end.
        if (entry.revents & (POLLIN | POLLHUP)) flags |= CURL_CSELECT_IN;
        if (entry.revents & POLLOUT) flags |= CURL_CSELECT_OUT;
        if (entry.revents & (POLLERR | POLLNVAL)) flags |= CURL_CSELECT_ERR;
        curl_multi_socket_action(_multi, entry.fd, flags, &running);
      }
    }
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      Transfer* transfer = nullptr;
      curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
      if (transfer == nullptr) continue;
      long status = 0;
      curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
      // The message belongs to curl and does not outlive the handle's removal, so the code is
      // copied out before Remove.
      const CURLcode code = message->data.result;
      // Tested before the code, because an overlong reply also ends with a curl error, the write
      // error caused by OnReply.
      if (transfer->overflow) {
        transfer->request->Finish(WebRequestResult::ReplyTooLarge, status,
                                  "the reply is longer than " +
                                      std::to_string(WebRequest::MaxReplyBytes()) + " bytes");
      } else if (code != CURLE_OK) {
        std::string error = transfer->errorText[0] != '\0' ? transfer->errorText
                                                           : curl_easy_strerror(code);
        transfer->request->Finish(WebRequestResult::ConnectionError, status, std::move(error));
      } else {
        // Success means that a reply came, whatever its status: a 404 ends here with responseCode
        // 404.
        transfer->request->Finish(WebRequestResult::Success, status, {});
      }
      Remove(*transfer);
    }
  }

  void Cancel(const WebRequest& request) override {
    for (auto& transfer : _transfers) {
      if (transfer->request.get() == &request) {
        // Remove erases from the vector being looped over, so the loop must end here. The request
        // is not finished here; Abort has done that before calling.
        Remove(*transfer);
        return;
      }
    }
  }

  std::size_t InFlight() const override { return _transfers.size(); }

  void CancelAll() override {
    while (!_transfers.empty()) {
      // Finish leaves a request that is already done as it was. Each round removes the last
      // transfer, so the loop ends.
      _transfers.back()->request->Finish(WebRequestResult::Aborted, 0, "aborted");
      Remove(*_transfers.back());
    }
  }

 private:
  // The easy handle goes first because it still refers to the mime form. Either may be null, as
  // when Start fails halfway, and the nulls afterwards make a second call harmless.
  void Release(Transfer& transfer) {
    if (transfer.easy != nullptr) curl_easy_cleanup(transfer.easy);
    if (transfer.mime != nullptr) curl_mime_free(transfer.mime);
    transfer.easy = nullptr;
    transfer.mime = nullptr;
  }

  // Destroys the transfer, so the caller's reference is dead on return. The handle leaves the
  // multi handle before Release cleans it up.
  void Remove(Transfer& transfer) {
    if (transfer.easy != nullptr) curl_multi_remove_handle(_multi, transfer.easy);
    Release(transfer);
    std::erase_if(_transfers, [&](const auto& t) { return t.get() == &transfer; });
  }

  using Clock = std::chrono::steady_clock;

  // curl calls this when its interest in a socket changes. CURL_POLL_INOUT has both bits set, so
  // it becomes POLLIN | POLLOUT.
  static int OnSocket(CURL*, curl_socket_t socket, int what, void* user, void*) {
    auto* self = static_cast<CurlTransport*>(user);
    if (what == CURL_POLL_REMOVE) {
      self->_sockets.erase(socket);
    } else {
      self->_sockets[socket] = static_cast<short>((what & CURL_POLL_IN ? POLLIN : 0) |
                                                  (what & CURL_POLL_OUT ? POLLOUT : 0));
    }
    return 0;
  }

  // curl keeps one timer per multi handle, so a new time replaces the old. A negative time removes
  // it; 0 makes it due at the next Pump.
  static int OnTimer(CURLM*, long timeoutMs, void* user) {
    auto* self = static_cast<CurlTransport*>(user);
    if (timeoutMs < 0) {
      self->_due.reset();
    } else {
      self->_due = Clock::now() + std::chrono::milliseconds(timeoutMs);
    }
    return 0;
  }

  CURLM* _multi = nullptr;
  std::vector<std::unique_ptr<Transfer>> _transfers;
  std::map<curl_socket_t, short> _sockets;  // what curl waits for on each socket
  std::vector<pollfd> _polled;              // kept, so a frame allocates nothing
  std::optional<Clock::time_point> _due;    // curl's next timer
};

}  // namespace

std::unique_ptr<WebTransport> MakePlatformTransport() {
  return std::make_unique<CurlTransport>();
}

}  // namespace Engine
