#pragma once
// The audio device service: where the sound of every AudioSource is mixed to.
//   default  the system's sound output (falls back to null, with one warning, when
//            none opens)
//   null     nothing is opened or mixed: each voice steps through its clip as the
//            mixer would, so it ends after the same number of frames
//   wave:F   mixed into the WAV file F (16-bit stereo), written whole when the device
//            closes
// The null and wave outputs keep step with the frames: each frame takes exactly the
// samples of its duration, so a headless run sounds the same on every machine, and a
// clip ends after the same number of frames. A source that plays before any device
// was opened opens the null output.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/math/math_types.h"

namespace Engine {

class AudioSource;
class AudioClip;

struct AudioOutput {
  enum class Kind { Default, Null, Wave };
  Kind kind = Kind::Null;
  std::filesystem::path file;  // for Wave

  // "default", "null" or "wave:FILE"; nothing (and `error` set) for anything else.
  static std::optional<AudioOutput> Parse(std::string_view text, std::string& error);
};

class AudioDevice {
 public:
  static constexpr int kSampleRate = 48000;

  // Opens an output, closing the open one first; false (logged) when it cannot open.
  static bool Open(const AudioOutput& output);
  // Stops every sound and closes the output; a wave file is finished and written.
  static void Close();
  static bool IsOpen();
  // The output that is open (Null when none is).
  static AudioOutput::Kind OutputKind();
  // Sample frames mixed since the device opened: the clock of the mixed outputs.
  static long long MixedFrames();

 private:
  friend class AudioSource;
  // The device keeps a voice's room for every source there is, so that a source made
  // with a stage and played for the first time in play allocates nothing.
  static void SourceMade();
  static void SourceGone();
  // Opens the null output if nothing is open; false when even that fails.
  static bool EnsureOpen();
  static void Play(AudioSource& source, double delaySeconds);
  static void Stop(AudioSource& source);
  static bool IsPlaying(const AudioSource& source);
  static float TimeOf(const AudioSource& source);
  // Sends volume, pitch, loop and the 3D placement of a source that has a voice.
  static void Apply(AudioSource& source);
  static void Release(AudioSource& source);
};

}  // namespace Engine
