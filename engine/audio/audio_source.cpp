/*
 * Keeps the settings of one sound and leaves the playing to AudioDevice, which is handed the
 * source itself and, as a friend, can read its private fields. Setters that call Apply store the
 * new value first, so a voice already playing gets it. Enabling can start the clip, disabling
 * stops it, and destruction releases the voice. DistanceGain needs no device: it turns a distance
 * into a gain from the stored rolloff settings.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_device.h"
#include "engine/core/type_registry.h"

namespace Engine {

AudioSource::AudioSource() {
  AudioDevice::SourceMade();
}

AudioSource::~AudioSource() {
  AudioDevice::SourceGone();
}

// Fields are bound straight to the members, so a loaded value passes none of the setters' clamps.
// The names are the keys that templates use.
void AudioSource::Reflect(TypeBuilder<AudioSource>& t) {
  t.Field("_clip", &AudioSource::_clip);
  t.Field("_volume", &AudioSource::_volume);
  t.Field("_pitch", &AudioSource::_pitch);
  t.Field("_loop", &AudioSource::_loop);
  t.Field("_mute", &AudioSource::_mute);
  t.Field("_playOnAwake", &AudioSource::_playOnAwake);
  t.Field("_priority", &AudioSource::_priority);
  t.Field("_spatialBlend", &AudioSource::_spatialBlend);
  t.Field("_dopplerLevel", &AudioSource::_dopplerLevel);
  t.Field("_spread", &AudioSource::_spread);
  t.Field("_rolloffMode", &AudioSource::_rolloffMode);
  t.Field("_minDistance", &AudioSource::_minDistance);
  t.Field("_maxDistance", &AudioSource::_maxDistance);
  t.Field("_customRolloffCurve", &AudioSource::_customRolloffCurve);
  t.Method("Play", &AudioSource::Play);
  t.Method("Stop", &AudioSource::Stop);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (clip == _clip) return;
  // Stops while the source still holds the old clip; the same clip set again returned above and
  // plays on.
  Stop();
  _clip = std::move(clip);
}

void AudioSource::Play() {
  AudioDevice::Play(*this, 0);
}

void AudioSource::PlayDelayed(float delay) {
  AudioDevice::Play(*this, delay);
}

void AudioSource::Stop() {
  AudioDevice::Stop(*this);
}

bool AudioSource::IsPlaying() const {
  return AudioDevice::IsPlaying(*this);
}

float AudioSource::Time() const {
  return AudioDevice::TimeOf(*this);
}

void AudioSource::SetVolume(float volume) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  // Compared after clamping, so setting 1.5 on a source at 1 counts as no change.
  if (volume == _volume) return;
  _volume = volume;
  AudioDevice::Apply(*this);
}

void AudioSource::SetPitch(float pitch) {
  if (pitch == _pitch) return;
  _pitch = pitch;
  AudioDevice::Apply(*this);
}

void AudioSource::SetLoop(bool loop) {
  if (loop == _loop) return;
  _loop = loop;
  AudioDevice::Apply(*this);
}

void AudioSource::SetMute(bool mute) {
  if (mute == _mute) return;
  _mute = mute;
  AudioDevice::Apply(*this);
}

// Only stored: a new priority is not sent to the voice.
void AudioSource::SetPriority(int priority) {
  _priority = std::clamp(priority, 0, 256);
}

void AudioSource::SetSpatialBlend(float blend) {
  blend = std::clamp(blend, 0.0f, 1.0f);
  if (blend == _spatialBlend) return;
  _spatialBlend = blend;
  AudioDevice::Apply(*this);
}

void AudioSource::SetDopplerLevel(float level) {
  _dopplerLevel = std::clamp(level, 0.0f, 5.0f);
}

void AudioSource::SetSpread(float degrees) {
  degrees = std::clamp(degrees, 0.0f, 360.0f);
  if (degrees == _spread) return;
  _spread = degrees;
  AudioDevice::Apply(*this);
}

void AudioSource::SetMinDistance(float distance) {
  distance = std::max(0.0f, distance);
  if (distance == _minDistance) return;
  _minDistance = distance;
  AudioDevice::Apply(*this);
}

void AudioSource::SetMaxDistance(float distance) {
  distance = std::max(0.0f, distance);
  if (distance == _maxDistance) return;
  _maxDistance = distance;
  AudioDevice::Apply(*this);
}

float AudioSource::DistanceGain(float distance) const {
  // A range that is empty or upside down collapses onto the minimum.
  const float low = std::max(_minDistance, 1e-4f);
  // With low at least 0.0001, high is above zero too, so the divisions by it hold even for a
  // maximum of 0.
  const float high = std::max(_maxDistance, low);
  const float d = std::max(distance, 0.0f);
  switch (_rolloffMode) {
    case AudioRolloffMode::Logarithmic:
      // Beyond the maximum distance the sound stops fading.
      return d <= low ? 1.0f : low / std::min(d, high);
    case AudioRolloffMode::Linear:
      if (d <= low) return 1.0f;
      // With a range of 1 to 5, distance 2 gives 1 - 1/4 = 0.75. When low equals high, one of the
      // two returns comes first, so the zero width never divides.
      return d >= high ? 0.0f : 1.0f - (d - low) / (high - low);
    case AudioRolloffMode::Custom:
      // An empty curve does not fade.
      if (_customRolloffCurve.Length() == 0) return 1.0f;
      // The curve is read at the share of the maximum distance, not from the minimum: 250 of 500
      // reads it at 0.5.
      return std::clamp(_customRolloffCurve.Evaluate(std::min(d / high, 1.0f)), 0.0f, 1.0f);
  }
  return 1.0f;
}

// Runs at each enabling, so a source that was disabled starts its clip again from the beginning.
void AudioSource::OnEnable() {
  if (_playOnAwake && _clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
}

void AudioSource::OnDestroy() {
  AudioDevice::Release(*this);
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::AudioSource);
