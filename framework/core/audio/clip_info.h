#pragma once
// One entry of the clip cache: a clip, how often it was started through the cache, and
// the channels that were started with it and may still be playing it.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace Quillfen::Core::Audio {

class ClipInfo {
 public:
  // Room in the chain for `channels` channels playing the clip at once.
  ClipInfo(std::string path, std::shared_ptr<const Engine::AudioClip> clip, std::size_t channels);

  const std::string& Path() const { return _path; }
  const std::shared_ptr<const Engine::AudioClip>& Clip() const { return _clip; }
  std::uint32_t Priority() const { return _priority; }
  // Prunes the chain; true when a channel still plays this clip.
  bool HasValidChain();

  // Notes that `source` was started with this clip: one more to the priority.
  void Chain(Engine::AudioSource* source);
  // Drops the channels that were destroyed, stopped, or now play another clip.
  void UpdateChain();
  // Forgets the clip (unloading its samples unless another player shares it) and the chain.
  void Finalized();

 private:
  std::string _path;
  std::shared_ptr<const Engine::AudioClip> _clip;
  std::uint32_t _priority = 0;
  std::vector<Engine::Ref<Engine::AudioSource>> _chain;
  bool _finalized = false;  // the chain is gone
};

}  // namespace Quillfen::Core::Audio
