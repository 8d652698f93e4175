#pragma once
// The registry of plays, so that plays can be stopped by key. A key is a value: the
// default key (plays started without one), a weak handle on an object, or a number.
// Plays that ended are dropped as new ones come in, so the registry stays as small as
// what is playing; a play whose key object has gone plays on and is dropped when it ends.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/object.h"
#include "framework/core/audio/audio_play_info.h"

namespace Quillfen::Core::Audio {

class AudioPlayKey {
 public:
  // The default key, shared by every play started without a key.
  AudioPlayKey() = default;
  // The plays of an object (held weakly); null gives the default key.
  explicit AudioPlayKey(const Engine::Object* owner);
  // The plays filed under a number the caller chose.
  explicit AudioPlayKey(long long id) : _kind(Kind::Number), _value(id) {}

  bool IsDefault() const { return _kind == Kind::Default; }
  bool operator==(const AudioPlayKey& other) const = default;

 private:
  enum class Kind : std::uint8_t { Default, Object, Number };
  Kind _kind = Kind::Default;
  long long _value = 0;            // the number, or the object's slot
  std::uint32_t _generation = 0;  // the object's generation
};

class AudioPlayList {
 public:
  AudioPlayList() { _plays.reserve(kMinimumPruneAt); }
  // Files `info` under `key`; plays that ended are dropped from time to time.
  void AddPlayDict(const AudioPlayKey& key, const AudioPlayInfo& info);
  // Drops every play that is no longer playing.
  void UpdatePlayDict();
  // Stops every registered play and empties the registry.
  void StopAudio_All();
  // Stops the plays filed under `key` and forgets them.
  void StopAudio_TargetKey(const AudioPlayKey& key);
  // Plays registered (some may have ended since the last drop).
  std::size_t Count() const { return _plays.size(); }

 private:
  // A flat list with room for the plays between two drops from the start: registering a
  // play allocates nothing unless more than that play at once.
  std::vector<std::pair<AudioPlayKey, AudioPlayInfo>> _plays;
  std::size_t _pruneAt = kMinimumPruneAt;
  static constexpr std::size_t kMinimumPruneAt = 64;
};

}  // namespace Quillfen::Core::Audio
