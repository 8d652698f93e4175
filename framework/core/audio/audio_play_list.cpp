#include "framework/core/audio/audio_play_list.h"

#include <algorithm>

namespace Quillfen::Core::Audio {

AudioPlayKey::AudioPlayKey(const Engine::Object* owner) {
  if (!owner) return;
  _kind = Kind::Object;
  _value = owner->InstanceId();
  _generation = owner->Generation();
}

void AudioPlayList::AddPlayDict(const AudioPlayKey& key, const AudioPlayInfo& info) {
  _plays.emplace_back(key, info);
  // Dropping ended plays walks the list, so it waits until the list has doubled since
  // the last drop: the cost per play stays constant and the list bounded by twice what
  // plays at once.
  if (_plays.size() >= _pruneAt) {
    UpdatePlayDict();
    _pruneAt = std::max(kMinimumPruneAt, _plays.size() * 2);
  }
}

void AudioPlayList::UpdatePlayDict() {
  std::erase_if(_plays, [](const auto& entry) { return !entry.second.IsPlaying(); });
}

void AudioPlayList::StopAudio_All() {
  for (auto& entry : _plays)
    entry.second.Stop();
  _plays.clear();
}

void AudioPlayList::StopAudio_TargetKey(const AudioPlayKey& key) {
  std::erase_if(_plays, [&key](auto& entry) {
    if (!(entry.first == key)) return false;
    entry.second.Stop();
    return true;
  });
}

}  // namespace Quillfen::Core::Audio
