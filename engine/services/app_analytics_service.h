#pragma once
// The app-analytics service: named events with typed parameters, user properties, and
// a check that the service's own dependencies are present on the device.

#include <functional>
#include <span>
#include <string_view>

#include "engine/services/service_recorder.h"

namespace Engine {

class AppAnalyticsService {
 public:
  virtual ~AppAnalyticsService() = default;
  virtual void LogEvent(std::string_view name, std::span<const ServiceParameter> parameters) = 0;
  virtual void SetUserProperty(std::string_view key, std::string_view value) = 0;
  // Calls `done` with whether the service can run. The device's service may call it
  // from another thread; the caller only sets a flag there.
  virtual void CheckDependencies(std::function<void(bool available)> done) = 0;
};

}  // namespace Engine
