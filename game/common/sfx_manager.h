#pragma once
// The game's four sound effects. Each key owns one audio source of the template
// "SfxManager", so playing a key again restarts its sound. A key marked for pitching
// falls back to the normal pitch once it has been quiet for _pitchResetTime seconds,
// which lets callers step the pitch up while the effect is played in quick succession.
// Made on first use as a copy of the template; lives with the scene that made it. The
// effects obey the effects' mute switch of the audio manager, as every sound of the game.

#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/enum_names.h"
#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::Common {

class SfxManager : public BehaviourBase {
 public:
  enum class SoundKey : int { ChargeHead = 0, LevelUp = 1, HeadOut = 2, ThrowHead = 3 };

  // One effect: its source and its pitch watch.
  struct AudioData {
    static void Reflect(Engine::StructBuilder<AudioData>& t);
    Engine::AudioSource* AudioSource() const { return _audioSource.Get(); }

    Engine::Ref<Engine::AudioSource> _audioSource;
    bool IsPitch = false;        // the pitch falls back after a quiet spell
    bool CheckPitching = false;  // a pitch watch runs for this entry
    bool IsPlay = false;         // played again since the watch last looked
  };

  static inline float DEFAULT_PITCH_VALUE = 1.0f;

  static void Reflect(Engine::TypeBuilder<SfxManager>& t);

  // The live copy, made from the template when there is none; null without a template.
  static SfxManager* Instance();
  // Destroys the live copy, if any, and makes a new one from the template.
  static void Init();

  // Starts the key's sound from the beginning.
  void PlaySound(SoundKey key);
  void StopSound(SoundKey key);
  // Adds `factor` to the key's current pitch, on the sound already playing as well.
  void SetSoundPitch(SoundKey key, float factor);
  // Mutes or unmutes every effect, playing ones too, by the effects' mute switch.
  void ApplyMute();

 private:
  // The key's entry, or null (logged) when the list has none or it has no source.
  AudioData* Entry(SoundKey key, const char* operation);
  Engine::Routine Co_PitchCheck(std::size_t index);

  static inline Engine::Ref<SfxManager> _instance;

  std::vector<AudioData> _audioList;
  float _pitchResetTime = 0.7f;
};

}  // namespace Zephlor::Common

ENGINE_ENUM_NAMES(Zephlor::Common::SfxManager::SoundKey, "ChargeHead", "LevelUp", "HeadOut",
                  "ThrowHead");
