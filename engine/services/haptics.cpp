/*
 * Sends pulses to one current service, a do-nothing object until SetCurrent installs another. The
 * recorder defined here stamps each pulse with frame and time, keeps the line in memory and may
 * append it to a file.
 */
#include "engine/services/haptics.h"

#include <fmt/format.h>

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace Engine {
namespace {

class NoHaptics final : public IHaptics {
 public:
  void Play(HapticType) override {}
};

NoHaptics noHaptics;
IHaptics* current = &noHaptics;

}  // namespace

IHaptics& Haptics::Current() {
  return *current;
}

void Haptics::SetCurrent(IHaptics* service) {
  current = service ? service : &noHaptics;
}

HapticsRecorder::HapticsRecorder(std::filesystem::path file) : _file(std::move(file)) {}

void HapticsRecorder::Play(HapticType type) {
  _lines.push_back(fmt::format(R"({{"frame": {}, "time": {:.4f}, "type": "{}"}})",
                               Time::FrameCount(), Time::GetTime(), EnumName(type)));
  if (_file.empty() || _fileFailed) return;
  std::FILE* out = std::fopen(_file.string().c_str(), "ab");
  if (!out) {
    // After one failed open the file is not tried again, while later lines still collect in
    // memory.
    _fileFailed = true;
    Debug::LogError("[HapticsRecorder] " + _file.string() + ": cannot open the file for appending");
    return;
  }
  std::fputs(_lines.back().c_str(), out);
  std::fputc('\n', out);
  std::fclose(out);
}

}  // namespace Engine
