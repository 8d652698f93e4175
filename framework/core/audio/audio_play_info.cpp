#include "framework/core/audio/audio_play_info.h"

#include <cmath>
#include <limits>

#include "engine/core/time.h"

namespace Quillfen::Core::Audio {

AudioPlayInfo::AudioPlayInfo(Engine::AudioSource* source, float delay) : _source(source) {
  if (!source) return;
  const std::shared_ptr<const Engine::AudioClip>& clip = source->Clip();
  if (clip) _clip = clip->Id();
  // A sound plays on the audio clock, which follows the frames whatever the time scale,
  // and a clip lasts its length divided by the pitch: at pitch 0.5 twice as long, at
  // pitch 0 (or below, which plays as 0) until it is stopped.
  const float pitch = source->Pitch();
  if (source->Loop() || !clip || pitch <= 0) {
    _finishAt = std::numeric_limits<double>::infinity();
    return;
  }
  _finishAt = Engine::Time::UnscaledTime() + clip->Length() / pitch + std::max(0.0f, delay);
}

bool AudioPlayInfo::IsPlaying() const {
  if (_clip == 0 || Engine::Time::UnscaledTime() > _finishAt + Engine::Time::kEpsilon) return false;
  const Engine::AudioSource* source = _source.Get();
  return source && source->Clip() && source->Clip()->Id() == _clip && source->IsPlaying();
}

void AudioPlayInfo::Stop() const {
  if (!IsPlaying()) return;
  Engine::AudioSource* source = _source.Get();
  source->Stop();
  source->SetClip(nullptr);
}

}  // namespace Quillfen::Core::Audio
