// Web requests in flight against none, over frames of the game scene: the requests are
// moved on once a frame without waiting, so ten of them must cost a frame next to nothing.
// Blocks of frames with and without requests alternate within every iteration, so a busy
// machine slows both alike; the ratio is the median of the iterations' ratios, which a
// block that lost the processor to another program does not sway.

#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support.h"
#include "engine/audio/audio_device.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/input/input.h"
#include "engine/net/web_request.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrame = 1.0 / 60.0;
constexpr int kBlock = 60;
constexpr int kRequests = 10;

// A loopback port that takes connections into its backlog and never answers them.
class SilentListener {
 public:
  SilentListener() {
    _socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (_socket < 0 || ::bind(_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(_socket, 64) != 0 ||
        ::getsockname(_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      return;
    _port = ntohs(address.sin_port);
  }
  ~SilentListener() {
    if (_socket >= 0) ::close(_socket);
  }
  int Port() const { return _port; }

 private:
  int _socket = -1;
  int _port = 0;
};

double TimeFrames(int count) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) Engine::Runtime::Step(kFrame);
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FrameWithTenRequestsInFlight(benchmark::State& state) {
  Engine::Debug::SetEchoToStderr(false);
  Engine::Runtime::Reset();
  Engine::AudioDevice::Open(Engine::AudioOutput{});
  SilentListener listener;
  if (listener.Port() == 0 || !Engine::SceneManager::LoadSceneNow(1)) {
    state.SkipWithError("no loopback listener or no game scene");
    return;
  }
  TimeFrames(kBlock);  // the stage is built
  // A finger goes down and stays: the runner runs and charges, as in play.
  Engine::Input::PointerDown({540, 600});
  TimeFrames(kBlock);
  const std::string url = "http://127.0.0.1:" + std::to_string(listener.Port()) + "/api";
  double without = 0;
  std::vector<double> ratios, added;
  for (auto _ : state) {
    std::vector<std::shared_ptr<Engine::WebRequest>> requests;
    for (int i = 0; i < kRequests; ++i) {
      Engine::WWWForm form;
      form.AddField("text", "in flight");
      requests.push_back(Engine::WebRequest::Post(url, std::move(form)));
    }
    TimeFrames(3);  // connected and sent: from here they only wait
    const double with = TimeFrames(kBlock);
    if (Engine::WebRequests::Pending() != kRequests) state.SkipWithError("a request ended early");
    Engine::WebRequests::Reset();
    const double alone = TimeFrames(kBlock);
    without += alone;
    ratios.push_back(with / alone);
    added.push_back((with - alone) / kBlock);
  }
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  std::nth_element(added.begin(), added.begin() + added.size() / 2, added.end());
  state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  // What the ten cost a frame, in microseconds (the median).
  state.counters["added_us"] = added.empty() ? 0 : 1e6 * added[added.size() / 2];
  state.counters["frame_us"] = 1e6 * without / (kBlock * static_cast<double>(state.iterations()));
  Engine::Runtime::Reset();
  Engine::AudioDevice::Close();
  Engine::Debug::SetEchoToStderr(true);
}
RUNNER_BENCHMARK(BM_FrameWithTenRequestsInFlight)->Iterations(60)->Unit(benchmark::kMillisecond);

}  // namespace
