#pragma once
// A handle on one play of a clip on a channel, copied by value. It stays true to that
// play only: once the channel has moved on to another clip, has ended or was stopped,
// the handle reads as not playing and stopping it does nothing.

#include <cstdint>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/object.h"

namespace Quillfen::Core::Audio {

class AudioPlayInfo {
 public:
  // The empty handle of a play that did not start.
  AudioPlayInfo() = default;
  // The play that `source` has just started with its current clip, after `delay` seconds.
  AudioPlayInfo(Engine::AudioSource* source, float delay);

  Engine::AudioSource* Source() const { return _source.Get(); }
  bool IsEmpty() const { return !_source && _clip == 0; }
  // The channel still plays this play's clip and its time is not over.
  bool IsPlaying() const;
  // Stops the channel and clears its clip when IsPlaying; otherwise nothing.
  void Stop() const;
  // Audio-clock second at which the play is over; infinite for loops and pitch 0.
  double FinishAt() const { return _finishAt; }

 private:
  Engine::Ref<Engine::AudioSource> _source;
  // The clip the channel held when the play started, by its number (0: none). The handle
  // does not keep the clip (the channel does while it plays it), so copying it counts no
  // references.
  std::uint64_t _clip = 0;
  double _finishAt = 0;
};

}  // namespace Quillfen::Core::Audio
