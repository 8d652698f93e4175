#include "framework/core/audio/cache_audio.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillfen::Core::Audio {
namespace {

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Whether two paths are the same, eight bytes at a time (the last eight overlap the
// ones before when the length is not a multiple of eight): a play's path is compared
// with its entry's on every play.
bool SamePath(std::string_view a, std::string_view b) {
  const std::size_t n = a.size();
  if (b.size() != n) return false;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i)
      if (a[i] != b[i]) return false;
    return true;
  }
  for (std::size_t i = 0; i + 8 < n; i += 8)
    if (Load8(a.data() + i) != Load8(b.data() + i)) return false;
  return Load8(a.data() + n - 8) == Load8(b.data() + n - 8);
}

}  // namespace

CacheAudio::CacheAudio(int autoClearCondition, int autoClearTargetCount, std::size_t channels)
    : _autoClearCondition(std::max(16, autoClearCondition)),
      _autoClearTargetCount(std::max(8, autoClearTargetCount)),
      _channels(channels) {
  // Room for as many entries as the cache keeps before it trims; the effective
  // condition, so that a negative argument cannot ask for a negative size.
  _entries.reserve(static_cast<std::size_t>(_autoClearCondition));
  Reindex(static_cast<std::size_t>(_autoClearCondition));
}

std::uint64_t CacheAudio::Hash(std::string_view path) {
  // The bytes eight at a time as SamePath reads them, each word mixed in by a multiply,
  // and the high bits folded down at the end, so that the low bits (the first slot)
  // depend on every byte.
  constexpr std::uint64_t kOdd = 0x9E3779B97F4A7C15ull;
  const std::size_t n = path.size();
  const char* p = path.data();
  std::uint64_t h = (n + 1) * kOdd;
  const auto mix = [&h](std::uint64_t word) {
    h = (h ^ word) * kOdd;
    h ^= h >> 32;
  };
  if (n < 8) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
      word = (word << 8) | static_cast<unsigned char>(p[i]);
    mix(word);
  } else {
    for (std::size_t i = 0; i + 8 < n; i += 8) mix(Load8(p + i));
    mix(Load8(p + n - 8));
  }
  h *= kOdd;
  return h ^ (h >> 29);
}

std::uint32_t CacheAudio::Find(std::string_view path, std::uint64_t hash) const {
  const std::size_t mask = _slots.size() - 1;
  const auto tag = static_cast<std::uint32_t>(hash >> 32);
  // The table is never full, so every walk meets an empty slot.
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot slot = _slots[i];
    if (slot.entry == 0) return kNone;
    if (slot.tag == tag && SamePath(_entries[slot.entry - 1].Path(), path)) return slot.entry - 1;
  }
}

void CacheAudio::Place(std::size_t entry, std::uint64_t hash) {
  const std::size_t mask = _slots.size() - 1;
  std::size_t i = hash & mask;
  while (_slots[i].entry != 0) i = (i + 1) & mask;
  _slots[i] = {static_cast<std::uint32_t>(entry + 1), static_cast<std::uint32_t>(hash >> 32)};
}

void CacheAudio::Reindex(std::size_t entries) {
  _slots.assign(std::bit_ceil(std::max<std::size_t>(16, 2 * entries)), Slot{0, 0});
  for (std::size_t e = 0; e < _entries.size(); ++e)
    Place(e, Hash(_entries[e].Path()));
}

bool CacheAudio::Cache(std::string_view resourcePath, bool preloadData) {
  return Entry(resourcePath, preloadData) != nullptr;
}

ClipInfo* CacheAudio::Entry(std::string_view resourcePath, bool preloadData) {
  const std::uint64_t hash = Hash(resourcePath);
  if (const std::uint32_t found = Find(resourcePath, hash); found != kNone) {
    ClipInfo& info = _entries[found];
    if (preloadData && info.Clip()) info.Clip()->LoadAudioData();
    return &info;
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
  _entries.emplace_back(std::string(resourcePath), std::move(clip), _channels);
  if (2 * _entries.size() > _slots.size())
    Reindex(_entries.size());
  else
    Place(_entries.size() - 1, hash);
  return &_entries.back();
}

ClipInfo* CacheAudio::GetClipInfo(std::string_view resourcePath, bool preloadData) {
  // A play's look-up of a cached path, without the rest of Entry.
  if (!preloadData)
    if (const std::uint32_t found = Find(resourcePath, Hash(resourcePath)); found != kNone)
      return &_entries[found];
  if (ClipInfo* info = Entry(resourcePath, preloadData)) return info;
  Engine::Debug::LogWarning("[CacheAudio - GetClipInfo] Clip(" + std::string(resourcePath) +
                            ") is null !");
  return nullptr;
}

void CacheAudio::ClearAudio_All() {
  for (ClipInfo& info : _entries)
    info.Finalized();
  _entries.clear();
  Reindex(_slots.size() / 2);
}

void CacheAudio::ClearAudio_BasedOnPriority(int targetRemaingCount) {
  if (Count() <= targetRemaingCount) return;
  struct Candidate {
    std::uint32_t entry;
    bool playing;
  };
  // Whether an entry still plays is read once, before sorting: reading it during the
  // sort would prune chains and ask the channels mid-sort, and a comparison whose
  // answer can change while sorting is no ordering at all.
  std::vector<Candidate> list;
  list.reserve(_entries.size());
  for (std::size_t e = 0; e < _entries.size(); ++e)
    list.push_back({static_cast<std::uint32_t>(e), _entries[e].HasValidChain()});
  std::sort(list.begin(), list.end(), [this](const Candidate& a, const Candidate& b) {
    if (a.playing != b.playing) return a.playing;
    return _entries[a.entry].Priority() > _entries[b.entry].Priority();
  });
  std::vector<bool> dropped(_entries.size(), false);
  int count = Count();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    // Everything before the first entry still playing plays too.
    if (it->playing) break;
    if (count <= targetRemaingCount) break;
    dropped[it->entry] = true;
    --count;
  }
  std::size_t kept = 0;
  for (std::size_t e = 0; e < _entries.size(); ++e)
    if (!dropped[e]) {
      if (kept != e) _entries[kept] = std::move(_entries[e]);
      ++kept;
    }
  _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(kept), _entries.end());
  Reindex(_slots.size() / 2);
}

}  // namespace Quillfen::Core::Audio
