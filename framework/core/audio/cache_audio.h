#pragma once
// The clip cache of the audio manager: clips by resource path, trimmed by priority once
// it reaches its size condition. Clips still playing through the cache are never
// trimmed, so the cache may stay above its target while many of them play.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/core/audio/clip_info.h"

namespace Quillfen::Core::Audio {

class CacheAudio {
 public:
  // Adding to a cache of autoClearCondition − 1 entries or more first trims it to
  // autoClearTargetCount − 1; the condition is at least 16 and the target at least 8.
  // `channels`: how many channels may play one clip at once (each entry keeps room for
  // them all in its chain).
  CacheAudio(int autoClearCondition, int autoClearTargetCount, std::size_t channels);

  // Makes sure the path's clip is cached (and its samples loaded when `preloadData`);
  // false, with a warning, when there is no such clip.
  bool Cache(std::string_view resourcePath, bool preloadData);
  // The path's entry, cached first; null, with warnings, when there is no such clip.
  // Valid until the cache next changes.
  ClipInfo* GetClipInfo(std::string_view resourcePath, bool preloadData);
  // Finalises and forgets every entry.
  void ClearAudio_All();
  // Drops the least-played entries that no channel plays until at most
  // `targetRemaingCount` are left, stopping at the first entry still playing.
  void ClearAudio_BasedOnPriority(int targetRemaingCount);

  int Count() const { return static_cast<int>(_dict.size()); }
  bool Contains(std::string_view resourcePath) const { return _dict.contains(resourcePath); }
  int AutoClearCondition() const { return _autoClearCondition; }
  int AutoClearTargetCount() const { return _autoClearTargetCount; }

 private:
  struct PathHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // The path's entry, cached first (one look-up for a cached path); null, with a
  // warning, when there is no such clip.
  ClipInfo* Entry(std::string_view resourcePath, bool preloadData);

  std::unordered_map<std::string, ClipInfo, PathHash, std::equal_to<>> _dict;
  int _autoClearCondition;
  int _autoClearTargetCount;
  std::size_t _channels;
};

}  // namespace Quillfen::Core::Audio
