#pragma once
// The clip cache of the audio manager: clips by resource path, trimmed by priority once
// it reaches its size condition. Clips still playing through the cache are never
// trimmed, so the cache may stay above its target while many of them play.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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

  int Count() const { return static_cast<int>(_entries.size()); }
  bool Contains(std::string_view resourcePath) const {
    return Find(resourcePath, Hash(resourcePath)) != kNone;
  }
  int AutoClearCondition() const { return _autoClearCondition; }
  int AutoClearTargetCount() const { return _autoClearTargetCount; }

 private:
  static constexpr std::uint32_t kNone = UINT32_MAX;
  // A slot of the path table: the entry's place + 1 (0: empty) and the high half of its
  // path's hash.
  struct Slot {
    std::uint32_t entry;
    std::uint32_t tag;
  };
  static std::uint64_t Hash(std::string_view path);
  // The path's place in _entries, or kNone.
  std::uint32_t Find(std::string_view path, std::uint64_t hash) const;
  // Files _entries[entry] in the path table.
  void Place(std::size_t entry, std::uint64_t hash);
  // Fills the path table from _entries, with room for at least `entries` entries.
  void Reindex(std::size_t entries);
  // The path's entry, cached first (one look-up for a cached path); null, with a
  // warning, when there is no such clip.
  ClipInfo* Entry(std::string_view resourcePath, bool preloadData);

  // The entries in the order they were cached, found by path through an open-addressed
  // table kept at most half full (a power of two in size, so a path's first slot is a
  // mask of its hash).
  std::vector<ClipInfo> _entries;
  std::vector<Slot> _slots;
  int _autoClearCondition;
  int _autoClearTargetCount;
  std::size_t _channels;
};

}  // namespace Quillfen::Core::Audio
