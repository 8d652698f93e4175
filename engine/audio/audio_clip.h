#pragma once
// A sound loaded by resource path: "sounds/level_up" reads assets/sounds/level_up.wav,
// or level_up.ogg when there is no .wav. WAV files may hold 8-, 16-, 24- or 32-bit
// integer or 32-bit float samples; both kinds hold one or two channels. Loading reads
// the file's description (channels, rate, length); the samples are decoded when they
// are first asked for and kept as 16-bit integers, interleaved, while the clip's data
// is loaded: an output that only counts time never decodes a sound.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/type_info.h"

namespace Engine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip {
 public:
  static constexpr std::string_view kExtension = ".wav";

  // The clip at a resource path (cached); null with a logged error when it is missing
  // or bad.
  static std::shared_ptr<const AudioClip> Load(std::string_view resourcePath);
  // Whether `file` (.wav) or the .ogg beside it exists (Resources::Exists).
  static bool HasFile(const std::filesystem::path& file);
  static std::shared_ptr<const AudioClip> FromFile(std::string resourcePath,
                                                   const std::filesystem::path& file);
  // A clip from samples made in code (tests, tools); interleaved when stereo.
  static std::shared_ptr<const AudioClip> Create(std::string name,
                                                 std::vector<std::int16_t> samples, int channels,
                                                 int frequency);

  const std::string& Name() const { return _name; }
  // A number no other clip of this run has (never 0): for telling which clip a channel
  // plays without holding on to it.
  std::uint64_t Id() const { return _id; }
  // Duration in seconds at pitch 1.
  float Length() const { return static_cast<float>(_frames) / static_cast<float>(_frequency); }
  // Sample frames per channel.
  int Samples() const { return static_cast<int>(_frames); }
  int Frequency() const { return _frequency; }
  int Channels() const { return _channels; }

  // ---- sample data (kept apart from the clip's description) ----
  AudioDataLoadState LoadState() const { return _state; }
  // Makes the samples available again if they were unloaded (the file is checked now,
  // decoded when they are first asked for); false when the file cannot be read or no
  // longer holds the same sound.
  bool LoadAudioData() const;
  // Drops the samples; a clip made in code cannot be reloaded, so it keeps them.
  bool UnloadAudioData() const;
  // The interleaved samples, decoded now if they were not yet; empty while unloaded or
  // when the file's samples cannot be decoded (logged; the state becomes Failed).
  std::span<const std::int16_t> Data() const;
  // Changes each time the samples are loaded, so a device knows its copy is stale.
  std::uint32_t DataVersion() const { return _dataVersion; }

 private:
  struct Decoded {
    std::vector<std::int16_t> samples;
    std::size_t frames = 0;
    int channels = 0;
    int frequency = 0;
  };
  // Reads a file's description, and with `samples` decodes it whole; on failure sets
  // `fault` and returns false.
  static bool Decode(const std::filesystem::path& file, bool samples, Decoded& out,
                     std::string& fault);
  // Whether `decoded` describes the same sound as this clip; else sets `fault`.
  bool SameSound(const Decoded& decoded, std::string& fault) const;

  static inline std::uint64_t _clipsMade = 0;
  std::uint64_t _id = ++_clipsMade;
  std::string _name;
  std::filesystem::path _file;  // empty for clips made in code
  std::size_t _frames = 0;
  int _frequency = 1;
  int _channels = 1;
  // The sample data can be dropped and read again while the clip itself is shared
  // read-only: it is a cache of the file, not part of what the clip is.
  mutable std::vector<std::int16_t> _data;
  mutable AudioDataLoadState _state = AudioDataLoadState::Unloaded;
  mutable bool _decoded = false;  // _data holds the file's samples
  mutable std::uint32_t _dataVersion = 0;
};

// A clip field of a template: a resource path. A sound that is missing or unreadable
// leaves the field empty (the clip's loader has logged why) instead of refusing the
// whole document, so one lost sound file silences one sound, not the object.
template <>
struct FieldCodec<std::shared_ptr<const AudioClip>> {
  static bool Read(std::shared_ptr<const AudioClip>& out, const Json& j, FieldReader& r);
};

}  // namespace Engine
