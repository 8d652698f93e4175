#pragma once
// A sound player on an object. It plays one clip at a time on the audio device, placed
// at its object's world position. A fully 2D source (spatial blend 0) plays at its
// volume wherever it is; a 3D one is attenuated by distance from the listener by its
// rolloff, panned towards its direction, and shifted in pitch by relative motion
// (Doppler). Settings take effect at once, on a sound that is already playing too; a
// setting given its current value costs nothing (a pool's channel is set afresh per play).
//
// In templates (every field optional; the values shown are the defaults, but for the clip
// and the curve, which are empty by default):
//   {"type": "AudioSource", "fields": {"_clip": "sounds/level_up", "_volume": 1, "_pitch": 1,
//      "_loop": false, "_mute": false, "_playOnAwake": true, "_priority": 128,
//      "_spatialBlend": 0, "_dopplerLevel": 1, "_spread": 0, "_rolloffMode": "Logarithmic",
//      "_minDistance": 1, "_maxDistance": 500, "_customRolloffCurve": [[0, 1], [1, 0]]}}

#include <cstdint>
#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"
#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"

namespace Engine {

// How a 3D sound fades with distance d between the minimum and maximum distance:
// logarithmic min/d, linear from 1 at min to 0 at max, custom by a curve over d/max.
enum class AudioRolloffMode : int { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource final : public Component {
 public:
  AudioSource();
  ~AudioSource() override;
  static void Reflect(TypeBuilder<AudioSource>& t);

  // ---- clip ----
  const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }
  // Changing the clip stops what is playing.
  void SetClip(std::shared_ptr<const AudioClip> clip);

  // ---- playing ----
  // Starts the clip from the beginning (a playing sound restarts).
  void Play();
  // Starts the clip after `delay` seconds of audio time; playing counts from now.
  void PlayDelayed(float delay);
  void Stop();
  // True from Play until the clip ends (never, when looping) or Stop.
  bool IsPlaying() const;
  // Seconds into the clip (0 when not playing).
  float Time() const;

  // ---- settings ----
  float Volume() const { return _volume; }
  void SetVolume(float volume);  // clamped to 0 … 1
  float Pitch() const { return _pitch; }
  void SetPitch(float pitch);  // speed and frequency factor; below 0 plays as 0
  bool Loop() const { return _loop; }
  void SetLoop(bool loop);
  bool Mute() const { return _mute; }
  void SetMute(bool mute);  // keeps playing, silently
  bool PlayOnAwake() const { return _playOnAwake; }
  void SetPlayOnAwake(bool play) { _playOnAwake = play; }
  int Priority() const { return _priority; }
  void SetPriority(int priority);  // 0 (highest) … 256, kept for callers

  // ---- 3D ----
  float SpatialBlend() const { return _spatialBlend; }
  void SetSpatialBlend(float blend);  // 0 = 2D … 1 = 3D
  float DopplerLevel() const { return _dopplerLevel; }
  void SetDopplerLevel(float level);  // clamped to 0 … 5
  float Spread() const { return _spread; }
  void SetSpread(float degrees);  // clamped to 0 … 360
  AudioRolloffMode RolloffMode() const { return _rolloffMode; }
  void SetRolloffMode(AudioRolloffMode mode) { _rolloffMode = mode; }
  float MinDistance() const { return _minDistance; }
  void SetMinDistance(float distance);  // at least 0
  float MaxDistance() const { return _maxDistance; }
  void SetMaxDistance(float distance);  // at least 0
  const AnimationCurve& CustomRolloffCurve() const { return _customRolloffCurve; }
  void SetCustomRolloffCurve(AnimationCurve curve) { _customRolloffCurve = std::move(curve); }
  // The gain of a fully 3D sound at `distance` from the listener, by the rolloff.
  float DistanceGain(float distance) const;

  // ---- lifecycle ----
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class AudioDevice;

  std::shared_ptr<const AudioClip> _clip;
  float _volume = 1;
  float _pitch = 1;
  bool _loop = false;
  bool _mute = false;
  bool _playOnAwake = true;
  int _priority = 128;
  float _spatialBlend = 0;
  float _dopplerLevel = 1;
  float _spread = 0;
  AudioRolloffMode _rolloffMode = AudioRolloffMode::Logarithmic;
  float _minDistance = 1;
  float _maxDistance = 500;
  AnimationCurve _customRolloffCurve;

  // The device's voice for this source: an index into its voice table, valid while
  // the generation matches (the device was not reopened).
  std::uint32_t _voice = 0;
  std::uint32_t _voiceGeneration = 0;
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::AudioRolloffMode, "Logarithmic", "Linear", "Custom");
