/*
 * Holds the program's four outside services and the recorder they write to. By default each slot
 * contains an implementation that turns every reporting call into a ServiceLine and passes it to
 * Record, which gives the finished text to the current recorder or drops it when there is none.
 * Setters swap a slot's implementation, with null bringing the recording one back, so the
 * accessors always have an object to return. The ad timers and the social platform's initialized
 * flag are the only state the recording services keep.
 */
#include "engine/services/services.h"

#include <cmath>
#include <map>
#include <string>

#include "engine/core/enum_names.h"
#include "engine/core/time.h"

// NameOf uses the enumerator's value as an index, so these lists must keep the order of the
// values: AdAction::FailedShow is 2 and reads the third name.
ENGINE_ENUM_NAMES(Engine::ProgressionStatus, "Start", "Complete", "Fail");
ENGINE_ENUM_NAMES(Engine::ResourceFlowType, "Source", "Sink");
ENGINE_ENUM_NAMES(Engine::AdAction, "Clicked", "Show", "FailedShow", "RewardReceived");
ENGINE_ENUM_NAMES(Engine::AdType, "Video", "RewardedVideo", "Playable", "Interstitial",
                  "OfferWall", "Banner");
ENGINE_ENUM_NAMES(Engine::AdError, "Undefined", "Unknown", "Offline", "NoFill", "InternalError",
                  "InvalidRequest", "UnableToPrecache");

namespace Engine {
namespace {

// Null until RecordTo or Reset sets it. Being a function-local static, it is built on first use,
// whatever the order of other static objects.
std::shared_ptr<ServiceRecorder>& CurrentRecorder() {
  static std::shared_ptr<ServiceRecorder> recorder;
  return recorder;
}

void Record(ServiceLine& line) {
  const std::string_view text = line.Finish();
  // The text lies in the shared line buffer, so a recorder that needs it after Write returns must
  // copy it.
  if (ServiceRecorder* r = CurrentRecorder().get()) r->Write(text);
}

template <class E>
std::string_view NameOf(E value) {
  const auto& names = EnumTraits<E>::Names();
  return names[static_cast<std::size_t>(value)];
}

class RecordedGameAnalytics final : public GameAnalyticsService {
 public:
  void ConfigureBuild(std::string_view build) override {
    ServiceLine line("gameAnalytics", "configureBuild");
    Record(line.Text("build", build));
  }
  void Initialize() override {
    ServiceLine line("gameAnalytics", "initialize");
    Record(line);
  }
  void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                           std::string_view progression02, std::optional<int> score) override {
    ServiceLine line("gameAnalytics", "progression");
    line.Text("status", NameOf(status)).Text("progression01", progression01);
    // An empty second part leaves the key out altogether. The score is tested for presence, not
    // value, so a score of 0 is still written.
    if (!progression02.empty()) line.Text("progression02", progression02);
    if (score) line.Int("score", *score);
    Record(line);
  }
  void AddDesignEvent(std::string_view eventId) override {
    ServiceLine line("gameAnalytics", "design");
    Record(line.Text("eventId", eventId));
  }
  // The float amount is widened to double before printing, so 0.5 stays 0.5 but 0.1f is written as
  // 0.10000000149011612.
  void AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                        std::string_view itemType, std::string_view itemId) override {
    ServiceLine line("gameAnalytics", "resource");
    Record(line.Text("flow", NameOf(flow))
               .Text("currency", currency)
               .Real("amount", amount)
               .Text("itemType", itemType)
               .Text("itemId", itemId));
  }
  void AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                  std::string_view placement, std::optional<AdError> error,
                  std::optional<long long> durationMs) override {
    ServiceLine line("gameAnalytics", "ad");
    line.Text("action", NameOf(action))
        .Text("type", NameOf(type))
        .Text("sdk", sdkName)
        .Text("placement", placement);
    if (error) line.Text("error", NameOf(*error));
    if (durationMs) line.Int("durationMs", *durationMs);
    Record(line);
  }
  void StartTimer(std::string_view placement) override {
    Timer& t = _timers[std::string(placement)];
    // Starting a placement that already has a timer discards its earlier count and begins again
    // from zero.
    t = Timer{Time::RealtimeSinceStartup(), 0, true};
    ServiceLine line("gameAnalytics", "startTimer");
    Record(line.Text("placement", placement));
  }
  void PauseTimer(std::string_view placement) override {
    // Pausing an unknown or already paused timer changes no count, yet the call is still recorded.
    if (auto it = _timers.find(placement); it != _timers.end() && it->second.running) {
      it->second.counted += Time::RealtimeSinceStartup() - it->second.since;
      it->second.running = false;
    }
    ServiceLine line("gameAnalytics", "pauseTimer");
    Record(line.Text("placement", placement));
  }
  void ResumeTimer(std::string_view placement) override {
    if (auto it = _timers.find(placement); it != _timers.end() && !it->second.running) {
      // The stretch restarts from now, which keeps the paused time out of the total. A running
      // timer is left alone, or its current stretch would be lost.
      it->second.since = Time::RealtimeSinceStartup();
      it->second.running = true;
    }
    ServiceLine line("gameAnalytics", "resumeTimer");
    Record(line.Text("placement", placement));
  }
  // Started at 10 s, paused at 12.5, resumed at 20 and stopped at 21.25, a timer gives 2.5 + 1.25
  // = 3.75 seconds, returned as 3750.
  long long StopTimer(std::string_view placement) override {
    long long ms = 0;
    if (auto it = _timers.find(placement); it != _timers.end()) {
      double seconds = it->second.counted;
      if (it->second.running) seconds += Time::RealtimeSinceStartup() - it->second.since;
      ms = std::llround(seconds * 1000);
      // Once erased, a second stop returns 0 and a resume finds nothing; only StartTimer creates
      // an entry.
      _timers.erase(it);
    }
    ServiceLine line("gameAnalytics", "stopTimer");
    Record(line.Text("placement", placement).Int("durationMs", ms));
    return ms;
  }
  void SetCustomDimension01(std::string_view value) override {
    ServiceLine line("gameAnalytics", "customDimension01");
    Record(line.Text("value", value));
  }

 private:
  struct Timer {
    // Meaningful only while running is true; pausing folds the stretch into counted.
    double since = 0;    // real time the running stretch began
    double counted = 0;  // seconds of the stretches before it
    bool running = false;
  };
  // The transparent comparison lets find take a string_view without building a string; StartTimer
  // still builds one, as it may insert the key.
  std::map<std::string, Timer, std::less<>> _timers;
};

class RecordedAppAnalytics final : public AppAnalyticsService {
 public:
  void LogEvent(std::string_view name, std::span<const ServiceParameter> parameters) override {
    ServiceLine line("appAnalytics", "logEvent");
    line.Text("name", name);
    if (!parameters.empty()) line.Parameters("parameters", parameters);
    Record(line);
  }
  void SetUserProperty(std::string_view key, std::string_view value) override {
    ServiceLine line("appAnalytics", "setUserProperty");
    Record(line.Text("key", key).Text("value", value));
  }
  // The answer comes before this call returns, on the caller's own thread and after the line is
  // recorded. An empty callback is skipped.
  void CheckDependencies(std::function<void(bool)> done) override {
    ServiceLine line("appAnalytics", "checkDependencies");
    Record(line);
    // Nothing is missing on a machine that records instead of sending.
    if (done) done(true);
  }
};

class RecordedSocialPlatform final : public SocialPlatformService {
 public:
  void Init() override {
    ServiceLine line("socialPlatform", "init");
    Record(line);
    // Only Init sets this flag; the other calls record their lines whether or not it is set.
    _initialized = true;
  }
  bool IsInitialized() const override { return _initialized; }
  void ActivateApp() override {
    ServiceLine line("socialPlatform", "activateApp");
    Record(line);
  }
  void SetAdvertiserTrackingEnabled(bool enabled) override {
    ServiceLine line("socialPlatform", "setAdvertiserTracking");
    Record(line.Bool("enabled", enabled));
  }
  void LogAppEvent(std::string_view name, std::optional<double> valueToSum) override {
    ServiceLine line("socialPlatform", "logAppEvent");
    line.Text("name", name);
    if (valueToSum) line.Real("valueToSum", *valueToSum);
    Record(line);
  }

 private:
  bool _initialized = false;
};

class RecordedCrashReporting final : public CrashReportingService {
 public:
  // Text escapes line breaks, so an error with a stack trace of several lines still fills just one
  // line of the record.
  void Log(std::string_view text) override {
    ServiceLine line("crashReporting", "log");
    Record(line.Text("line", text));
  }
};

// The defaults fill every slot on construction, which is what lets the accessors dereference
// without a null check.
struct Installed {
  std::unique_ptr<GameAnalyticsService> gameAnalytics = std::make_unique<RecordedGameAnalytics>();
  std::unique_ptr<AppAnalyticsService> appAnalytics = std::make_unique<RecordedAppAnalytics>();
  std::unique_ptr<SocialPlatformService> socialPlatform =
      std::make_unique<RecordedSocialPlatform>();
  std::unique_ptr<CrashReportingService> crashReporting =
      std::make_unique<RecordedCrashReporting>();
};

Installed& I() {
  static Installed installed;
  return installed;
}

}  // namespace

GameAnalyticsService& Services::GameAnalytics() { return *I().gameAnalytics; }
AppAnalyticsService& Services::AppAnalytics() { return *I().appAnalytics; }
SocialPlatformService& Services::SocialPlatform() { return *I().socialPlatform; }
CrashReportingService& Services::CrashReporting() { return *I().crashReporting; }

// Assigning destroys the previous service, so a reference obtained earlier from GameAnalytics must
// not be used afterwards. The same holds for the other three setters.
void Services::SetGameAnalytics(std::unique_ptr<GameAnalyticsService> service) {
  I().gameAnalytics = service ? std::move(service) : std::make_unique<RecordedGameAnalytics>();
}
void Services::SetAppAnalytics(std::unique_ptr<AppAnalyticsService> service) {
  I().appAnalytics = service ? std::move(service) : std::make_unique<RecordedAppAnalytics>();
}
void Services::SetSocialPlatform(std::unique_ptr<SocialPlatformService> service) {
  I().socialPlatform = service ? std::move(service) : std::make_unique<RecordedSocialPlatform>();
}

void Services::SetCrashReporting(std::unique_ptr<CrashReportingService> service) {
  I().crashReporting = service ? std::move(service) : std::make_unique<RecordedCrashReporting>();
}

// Ownership is shared, so a test can keep its own pointer and read the lines later. Null stops the
// recording without touching the services.
void Services::RecordTo(std::shared_ptr<ServiceRecorder> recorder) {
  CurrentRecorder() = std::move(recorder);
}

// The pointer is not owned, and it is null while no recorder is set.
ServiceRecorder* Services::Recorder() { return CurrentRecorder().get(); }

void Services::Reset(std::shared_ptr<ServiceRecorder> recorder) {
  // Replacing the whole set also drops running ad timers and the initialized flag, so nothing
  // carries over from an earlier run, and any service set by the program gives way to the
  // recording one.
  I() = Installed{};
  RecordTo(std::move(recorder));
}

}  // namespace Engine
