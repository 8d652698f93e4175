#include "engine/audio/audio_listener.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"

namespace Engine {

AudioListener* AudioListener::Current() {
  // Listeners destroyed without a disable call (a reset) read as empty; drop them.
  while (!_enabled.empty() && !_enabled.back())
    _enabled.pop_back();
  return _enabled.empty() ? nullptr : _enabled.back().Get();
}

void AudioListener::SetVolume(float volume) {
  _volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioListener::OnEnable() {
  _enabled.emplace_back(this);
}

void AudioListener::OnDisable() {
  std::erase_if(_enabled, [this](const Ref<AudioListener>& l) { return !l || l == this; });
}

}  // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::AudioListener);
