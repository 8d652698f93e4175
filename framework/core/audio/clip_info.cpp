#include "framework/core/audio/clip_info.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillfen::Core::Audio {

ClipInfo::ClipInfo(std::string path, std::shared_ptr<const Engine::AudioClip> clip,
                   std::size_t channels)
    : _path(std::move(path)), _clip(std::move(clip)) {
  _chain.reserve(channels);
}

bool ClipInfo::HasValidChain() {
  UpdateChain();
  return !_chain.empty();
}

void ClipInfo::Chain(Engine::AudioSource* source) {
  if (!source) {
    Engine::Debug::LogWarning("[ClipInfo - Chain] AudioSource is null !");
    return;
  }
  if (_finalized) {
    Engine::Debug::LogWarning("[ClipInfo - Chain] Linked is null !");
    return;
  }
  UpdateChain();
  _chain.emplace_back(source);
  ++_priority;
}

void ClipInfo::UpdateChain() {
  // The clip is asked before the device: a channel that moved on to another clip is
  // dropped without asking whether it plays.
  std::size_t kept = 0;
  for (const Engine::Ref<Engine::AudioSource>& ref : _chain) {
    const Engine::AudioSource* source = ref.Get();
    if (source && source->Clip() == _clip && source->IsPlaying()) _chain[kept++] = ref;
  }
  _chain.resize(kept);
}

void ClipInfo::Finalized() {
  if (_clip) {
    // The resource store keeps one reference and this entry another; any more belong
    // to other players of the same clip (the game's own effects), whose sound must not
    // be pulled from under them.
    const bool storeHolds = Engine::Resources::Find<Engine::AudioClip>(_path) == _clip;
    const long holders = _clip.use_count() - 1 - (storeHolds ? 1 : 0);
    if (holders <= 0) _clip->UnloadAudioData();
  }
  _clip.reset();
  _priority = 0;
  _chain.clear();
  _chain.shrink_to_fit();
  _finalized = true;
}

}  // namespace Quillfen::Core::Audio
