#pragma once
// The device's haptic feedback: short vibration pulses of a few kinds. A desktop has no
// motor, so the default service does nothing; a recorder keeps every pulse as one JSON
// line, for tests and headless runs that want to read what a player would have felt.
//
//   Engine::Haptics::Play(Engine::HapticType::Light);   // through the current service
//
// The current service is a locator slot (the program's one haptics device): it is not
// owned, and null puts the no-op back.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/enum_names.h"

namespace Engine {

enum class HapticType : std::uint8_t {
  Selection = 0,  // the faintest tick
  Light = 1,
  Medium = 2,
  Heavy = 3,
  Success = 4,
  Warning = 5,
  Failure = 6,
};

class IHaptics {
 public:
  virtual ~IHaptics() = default;
  // Plays one pulse now; never blocks and never fails loudly.
  virtual void Play(HapticType type) = 0;
};

class Haptics {
 public:
  Haptics() = delete;
  // The service pulses go to.
  static IHaptics& Current();
  // Makes `service` current (not owned); null restores the no-op.
  static void SetCurrent(IHaptics* service);
  static void Play(HapticType type) { Current().Play(type); }
};

// Keeps each pulse as a line {"frame": N, "time": T, "type": "Light"}; with a file, the
// line is also appended to it (written as it happens, so a crash keeps what was felt).
class HapticsRecorder final : public IHaptics {
 public:
  // `file` empty: memory only.
  explicit HapticsRecorder(std::filesystem::path file = {});
  void Play(HapticType type) override;

  const std::vector<std::string>& Lines() const { return _lines; }
  int Count() const { return static_cast<int>(_lines.size()); }
  void Clear() { _lines.clear(); }

 private:
  std::filesystem::path _file;
  std::vector<std::string> _lines;
  bool _fileFailed = false;  // one error line, not one per pulse
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::HapticType, "Selection", "Light", "Medium", "Heavy", "Success", "Warning",
                  "Failure");
