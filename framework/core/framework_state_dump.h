#pragma once
// The framework's sections of the runner's state dump:
//   "audio":     {"channels", "channelsInUse", "cacheSize", "music" (the clip the music
//                channel plays, or null), "musicList" (a music list runs), "muteBGM",
//                "muteSFX", "recentEffects" ([{"frame", "clip"}], the last 32 effects
//                started, oldest first)}; the numbers are 0 before the audio manager exists
//   "analytics": {"sent" (events handed to the services), "dropped" (gated events dropped
//                while the social platform was not initialised)}

namespace Quillfen::Core {

class FrameworkStateDump {
 public:
  FrameworkStateDump() = delete;
  // Adds the sections to Engine::StateDump.
  static void Register();
  static void Unregister();
};

}  // namespace Quillfen::Core
