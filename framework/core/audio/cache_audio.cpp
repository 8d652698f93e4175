#include "framework/core/audio/cache_audio.h"

#include <algorithm>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillfen::Core::Audio {

CacheAudio::CacheAudio(int autoClearCondition, int autoClearTargetCount, std::size_t channels)
    : _autoClearCondition(std::max(16, autoClearCondition)),
      _autoClearTargetCount(std::max(8, autoClearTargetCount)),
      _channels(channels) {
  // Room for as many entries as the cache keeps before it trims; the effective
  // condition, so that a negative argument cannot ask for a negative size.
  _dict.reserve(static_cast<std::size_t>(_autoClearCondition));
}

bool CacheAudio::Cache(std::string_view resourcePath, bool preloadData) {
  return Entry(resourcePath, preloadData) != nullptr;
}

ClipInfo* CacheAudio::Entry(std::string_view resourcePath, bool preloadData) {
  if (const auto it = _dict.find(resourcePath); it != _dict.end()) {
    if (preloadData && it->second.Clip()) it->second.Clip()->LoadAudioData();
    return &it->second;
  }
  // A missing clip is the caller's to report, in the cache's words; a clip file that
  // exists but cannot be read is still an error of the engine's.
  std::shared_ptr<const Engine::AudioClip> clip;
  if (Engine::Resources::Exists<Engine::AudioClip>(resourcePath))
    clip = Engine::AudioClip::Load(resourcePath);
  if (!clip) {
    Engine::Debug::LogWarning("[CacheAudio - OnPreloadAudio] Clip(" + std::string(resourcePath) +
                              ") is null !");
    return nullptr;
  }
  if (preloadData) clip->LoadAudioData();
  if (Count() >= _autoClearCondition - 1) ClearAudio_BasedOnPriority(_autoClearTargetCount - 1);
  std::string path(resourcePath);
  return &_dict.insert_or_assign(path, ClipInfo(path, std::move(clip), _channels)).first->second;
}

ClipInfo* CacheAudio::GetClipInfo(std::string_view resourcePath, bool preloadData) {
  if (ClipInfo* info = Entry(resourcePath, preloadData)) return info;
  Engine::Debug::LogWarning("[CacheAudio - GetClipInfo] Clip(" + std::string(resourcePath) +
                            ") is null !");
  return nullptr;
}

void CacheAudio::ClearAudio_All() {
  for (auto& [path, info] : _dict)
    info.Finalized();
  _dict.clear();
}

void CacheAudio::ClearAudio_BasedOnPriority(int targetRemaingCount) {
  if (Count() <= targetRemaingCount) return;
  struct Candidate {
    ClipInfo* info;
    bool playing;
  };
  // Whether an entry still plays is read once, before sorting: reading it during the
  // sort would prune chains and ask the channels mid-sort, and a comparison whose
  // answer can change while sorting is no ordering at all.
  std::vector<Candidate> list;
  list.reserve(_dict.size());
  for (auto& [path, info] : _dict)
    list.push_back({&info, info.HasValidChain()});
  std::sort(list.begin(), list.end(), [](const Candidate& a, const Candidate& b) {
    if (a.playing != b.playing) return a.playing;
    return a.info->Priority() > b.info->Priority();
  });
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Everything before the first entry still playing plays too.
    if (it->playing) break;
    if (Count() <= targetRemaingCount) break;
    _dict.erase(_dict.find(it->info->Path()));
  }
}

}  // namespace Quillfen::Core::Audio
