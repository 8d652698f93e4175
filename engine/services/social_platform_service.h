#pragma once
// The social platform's service: start-up, app activation, the advertiser-tracking
// switch and named app events.

#include <optional>
#include <string_view>

namespace Engine {

class SocialPlatformService {
 public:
  virtual ~SocialPlatformService() = default;
  virtual void Init() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void ActivateApp() = 0;
  virtual void SetAdvertiserTrackingEnabled(bool enabled) = 0;
  // An app event, with a number to add up when given.
  virtual void LogAppEvent(std::string_view name, std::optional<double> valueToSum) = 0;
};

}  // namespace Engine
