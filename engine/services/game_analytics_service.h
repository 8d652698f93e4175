#pragma once
// The game-analytics service: progression, design, resource and ad events, timers per
// ad placement and a custom dimension.

#include <optional>
#include <string_view>

namespace Engine {

enum class ProgressionStatus { Start = 0, Complete = 1, Fail = 2 };
enum class ResourceFlowType { Source = 0, Sink = 1 };
enum class AdAction { Clicked = 0, Show = 1, FailedShow = 2, RewardReceived = 3 };
enum class AdType { Video = 0, RewardedVideo = 1, Playable = 2, Interstitial = 3, OfferWall = 4,
                    Banner = 5 };
// Why an ad failed, as the service counts it.
enum class AdError { Undefined = 0, Unknown = 1, Offline = 2, NoFill = 3, InternalError = 4,
                     InvalidRequest = 5, UnableToPrecache = 6 };

class GameAnalyticsService {
 public:
  virtual ~GameAnalyticsService() = default;
  // The build number events are filed under; before Initialize.
  virtual void ConfigureBuild(std::string_view build) = 0;
  virtual void Initialize() = 0;
  // `progression02` may be empty; a score is sent when given.
  virtual void AddProgressionEvent(ProgressionStatus status, std::string_view progression01,
                                   std::string_view progression02,
                                   std::optional<int> score) = 0;
  // An event id of up to five parts joined by ':'.
  virtual void AddDesignEvent(std::string_view eventId) = 0;
  virtual void AddResourceEvent(ResourceFlowType flow, std::string_view currency, float amount,
                                std::string_view itemType, std::string_view itemId) = 0;
  // `error` for failed shows; `durationMs` for shows timed by an ad timer.
  virtual void AddAdEvent(AdAction action, AdType type, std::string_view sdkName,
                          std::string_view placement, std::optional<AdError> error,
                          std::optional<long long> durationMs) = 0;
  // Per-placement ad timers on the real clock; pausing holds the count.
  virtual void StartTimer(std::string_view placement) = 0;
  virtual void PauseTimer(std::string_view placement) = 0;
  virtual void ResumeTimer(std::string_view placement) = 0;
  // Milliseconds the placement's timer ran; 0 for a timer never started. Ends the timer.
  virtual long long StopTimer(std::string_view placement) = 0;
  virtual void SetCustomDimension01(std::string_view value) = 0;
};

}  // namespace Engine
