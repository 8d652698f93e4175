#pragma once
// The outside services (the Service Locator pattern). Each has an embedded default that
// works on a fresh machine with no accounts: it records every call as a JSON line (see
// service_recorder.h) to the recorder in use, and otherwise does what the service would
// tell its caller (the social platform reports itself initialised once Init was called,
// ad timers count on the real clock).
//
//   Engine::Services::RecordTo(std::make_shared<Engine::FileRecorder>(folder / "analytics.jsonl"));
//   Engine::Services::GameAnalytics().AddDesignEvent("Tutorial:Level01:Start");

#include <memory>

#include "engine/services/app_analytics_service.h"
#include "engine/services/crash_reporting_service.h"
#include "engine/services/game_analytics_service.h"
#include "engine/services/service_recorder.h"
#include "engine/services/social_platform_service.h"

namespace Engine {

class Services {
 public:
  static GameAnalyticsService& GameAnalytics();
  static AppAnalyticsService& AppAnalytics();
  static SocialPlatformService& SocialPlatform();
  static CrashReportingService& CrashReporting();

  // Replaces a service (tests, another platform); null restores the embedded default.
  static void SetGameAnalytics(std::unique_ptr<GameAnalyticsService> service);
  static void SetAppAnalytics(std::unique_ptr<AppAnalyticsService> service);
  static void SetSocialPlatform(std::unique_ptr<SocialPlatformService> service);
  static void SetCrashReporting(std::unique_ptr<CrashReportingService> service);

  // Where the embedded services write; null discards their lines.
  static void RecordTo(std::shared_ptr<ServiceRecorder> recorder);
  static ServiceRecorder* Recorder();
  // Fresh embedded services (nothing initialised, no timers) writing to `recorder`.
  static void Reset(std::shared_ptr<ServiceRecorder> recorder = nullptr);
};

}  // namespace Engine
