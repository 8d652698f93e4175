#pragma once
// Web requests: a multipart form posted to a URL, run by the engine without holding up
// a frame. The transport (libcurl on the desktop) is pumped once a frame; a routine waits
// for the reply frame by frame:
//
//   auto request = Engine::WebRequest::Post(url, std::move(form));
//   while (!request->IsDone()) co_await Engine::NextFrame{};
//   if (request->Result() == Engine::WebRequestResult::Success) Use(request->Text());
//
// Only https URLs are accepted, and plain http for loopback addresses (127.0.0.1, ::1,
// localhost); certificates are always verified. Redirects are not followed. A reply is
// read up to MaxReplyBytes(); a longer one ends the request as an error, keeping the
// first part. Main thread only.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// One part of a multipart form: a text field, or a file when `fileName` is set.
struct FormPart {
  std::string name;
  std::string data;
  std::string fileName;
  std::string contentType;
};

class WWWForm {
 public:
  void AddField(std::string name, std::string value);
  void AddBinaryData(std::string name, std::string bytes, std::string fileName,
                     std::string contentType);
  const std::vector<FormPart>& Parts() const { return _parts; }

 private:
  std::vector<FormPart> _parts;
};

enum class WebRequestResult {
  InProgress = 0,
  Success = 1,          // a reply came (any status; see ResponseCode)
  ConnectionError = 2,  // refused, unreachable, timed out, TLS refused
  RefusedUrl = 3,       // the URL is not one this engine sends to
  ReplyTooLarge = 4,    // the reply passed MaxReplyBytes(); Text() holds its start
  Aborted = 5,
};

class WebRequest {
 public:
  // Starts a POST of `form` to `url`; the request is queued when too many are in flight.
  static std::shared_ptr<WebRequest> Post(std::string url, WWWForm form);

  bool IsDone() const { return _result != WebRequestResult::InProgress; }
  WebRequestResult Result() const { return _result; }
  // The reply's HTTP status; 0 without a reply.
  long ResponseCode() const { return _responseCode; }
  // The reply's body (up to MaxReplyBytes()).
  const std::string& Text() const { return _text; }
  // What went wrong, in one line; empty on success.
  const std::string& Error() const { return _error; }
  const std::string& Url() const { return _url; }
  const WWWForm& Form() const { return _form; }
  // Ends the request now; its result becomes Aborted.
  void Abort();

  // Called by the transport.
  void Finish(WebRequestResult result, long responseCode, std::string error);
  // Appends reply bytes; false once the cap is passed (the transport then stops reading).
  bool AppendReply(std::string_view bytes);

  // The longest reply body kept.
  static constexpr std::size_t MaxReplyBytes() { return 1024 * 1024; }
  // Whether the engine sends to `url` (https, or http to a loopback host).
  static bool IsAllowedUrl(std::string_view url);

  WebRequest(std::string url, WWWForm form) : _url(std::move(url)), _form(std::move(form)) {}

 private:
  std::string _url;
  WWWForm _form;
  WebRequestResult _result = WebRequestResult::InProgress;
  long _responseCode = 0;
  std::string _text;
  std::string _error;
};

// Limits every request obeys.
struct WebRequestLimits {
  double connectTimeout = 10;  // seconds to connect
  double totalTimeout = 30;    // seconds for the whole request
  std::size_t maxInFlight = 8;  // more wait in a queue
};

// What sends requests: libcurl on the desktop, the browser's fetch on the web.
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  // Takes a request; it finishes in a later Pump.
  virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
  // Moves every request on without waiting, finishing those that are done.
  virtual void Pump() = 0;
  // Ends a request now (it is already marked Aborted).
  virtual void Cancel(const WebRequest& request) = 0;
  virtual std::size_t InFlight() const = 0;
  // Ends every request.
  virtual void CancelAll() = 0;
};

class WebRequests {
 public:
  static const WebRequestLimits& Limits() { return _limits; }
  static void SetLimits(const WebRequestLimits& limits) { _limits = limits; }
  // The certificate authorities trusted instead of the system's: this PEM file, else
  // $RUNNER_CA_FILE, else the system's. An empty path removes the override.
  static void SetCaFile(std::string path) { _caFile = std::move(path); }
  static std::string CaFile();

  // Requests in flight and queued.
  static std::size_t Pending();
  // Moves the requests on (called once a frame by the frame loop).
  static void Pump();
  // Ends every request (as Aborted) and forgets the queue.
  static void Reset();
  // Replaces the transport (tests); null restores the platform's own.
  static void SetTransport(std::unique_ptr<WebTransport> transport);

 private:
  friend class WebRequest;
  static WebTransport& Transport();
  static void Enqueue(const std::shared_ptr<WebRequest>& request);
  static void Cancel(WebRequest& request);
  static void StartQueued();

  static inline WebRequestLimits _limits;
  static inline std::string _caFile;
};

// The platform's transport (libcurl's multi interface on the desktop).
std::unique_ptr<WebTransport> MakePlatformTransport();

}  // namespace Engine
