/*
 * Turns WAV and Ogg Vorbis files into 16-bit sound clips, in two passes over the same file.
 * FromFile reads only the description and marks the clip Loaded. The first Data() call reads the
 * file again, decodes it whole and keeps the result until UnloadAudioData drops it. Decode picks
 * the format for both passes, and SameSound makes each later read match the description taken
 * first. The load state, the samples and their version are mutable, so this happens behind const
 * methods on a shared clip; nothing here locks them.
 */
#include "engine/audio/audio_clip.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

// libstb carries the decoder's code; only its declarations are wanted here.
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV numbers are little-endian, so they are put together byte by byte, which also works at
// unaligned addresses. The top byte is widened first because shifting it by 24 as a plain int
// could reach the sign bit.
std::uint32_t ReadU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// Clamps before scaling, so that a value beyond full scale flattens out instead of wrapping in the
// cast: 1.0 and 2.5 both give 32767, -1.0 gives -32767 and 0.5 gives 16384.
std::int16_t FromFloat(float v) {
  if (!(v == v)) return 0;  // NaN
  v = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
  return static_cast<std::int16_t>(std::lround(v * 32767.0f));
}

// One sample of `bits` width at p, as a 16-bit integer.
std::int16_t SampleAt(const unsigned char* p, int bits, bool isFloat) {
  // DecodeWav lets floats through only at 32 bits, so four bytes are there to copy. The copy
  // avoids reading a float through a pointer that may not be aligned.
  if (isFloat) {
    float f;
    std::memcpy(&f, p, 4);
    return FromFloat(f);
  }
  switch (bits) {
    case 8:  // unsigned, 128 is silence; 255 reaches full scale as in the wider formats
      // The factor maps 127 steps above silence to 32767, so byte 0, 128 steps below, would come
      // to -33025; the max holds it at -32768.
      return static_cast<std::int16_t>(
          std::max(-32768L, std::lround((p[0] - 128) * (32767.0 / 127.0))));
    case 16:
      return static_cast<std::int16_t>(ReadU16(p));
    // Little-endian samples keep their high bytes last, so skipping the first byte leaves the top
    // 16 bits: the bytes 56 34 12 (hex) become 0x1234. The 32-bit case skips two bytes in the same
    // way.
    case 24:
      return static_cast<std::int16_t>(ReadU16(p + 1));
    default:  // 32
      return static_cast<std::int16_t>(ReadU16(p + 2));
  }
}

// Reads the description of a WAV file and, with `decode`, its samples.
bool DecodeWav(const std::string& bytes, bool decode, std::vector<std::int16_t>& samples,
               std::size_t& frames, int& channels, int& frequency, std::string& fault) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  // The size field between the two tags is not consulted; the bounds come from the bytes really
  // read. The returns of this form set the fault first, and the comma then makes the returned
  // value false.
  if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0)
    return fault = "not a RIFF/WAVE file", false;
  bool haveFormat = false;
  std::uint16_t format = 0, bits = 0;
  std::size_t pos = 12;
  // Walks the chunks in file order, passing over those with other tags, and finishes at the first
  // data chunk; whatever follows it is not read.
  while (pos + 8 <= size) {
    const std::uint32_t chunkSize = ReadU32(data + pos + 4);
    const unsigned char* body = data + pos + 8;
    const std::size_t available = size - pos - 8;
    if (std::memcmp(data + pos, "fmt ", 4) == 0) {
      // Both the declared size and the bytes present must cover the fields read below, since a
      // damaged file can claim more than it holds.
      if (chunkSize < 16 || available < 16) return fault = "short fmt chunk", false;
      format = ReadU16(body);
      channels = ReadU16(body + 2);
      frequency = static_cast<int>(ReadU32(body + 4));
      bits = ReadU16(body + 14);
      if (format == kFormatExtensible) {
        if (chunkSize < 40 || available < 40) return fault = "short extensible fmt chunk", false;
        format = ReadU16(body + 24);  // the sub-format GUID starts with the format code
      }
      haveFormat = true;
    } else if (std::memcmp(data + pos, "data", 4) == 0) {
      // The samples cannot be measured or decoded without the format, so the fmt chunk has to come
      // first.
      if (!haveFormat) return fault = "data chunk before the fmt chunk", false;
      const bool isFloat = format == kFormatFloat;
      if (format != kFormatPcm && !(isFloat && bits == 32))
        return fault = fmt::format("unsupported sample format {} ({} bits)", format, bits), false;
      if (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return fault = fmt::format("unsupported sample width {} bits", bits), false;
      if (channels != 1 && channels != 2)
        return fault = fmt::format("{} channels (only 1 or 2 are supported)", channels), false;
      if (frequency <= 0) return fault = "sample rate is 0", false;
      const std::size_t bytesPerSample = bits / 8;
      // A truncated file keeps the whole frames it has.
      const std::size_t length = std::min<std::size_t>(chunkSize, available);
      // Division rounds down to whole frames: 10 bytes of 16-bit stereo, at 4 bytes a frame, give
      // 2 frames. The checks above keep the divisor from being zero.
      frames = length / (bytesPerSample * channels);
      if (frames == 0) return fault = "no samples", false;
      // The description is complete here, so a caller that wants only that pays for no conversion.
      if (!decode) return true;
      samples.resize(frames * channels);
      for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = SampleAt(body + i * bytesPerSample, bits, isFloat);
      return true;
    }
    pos += 8 + chunkSize + (chunkSize & 1);  // chunks are padded to even sizes
  }
  return fault = haveFormat ? "no data chunk" : "no fmt chunk", false;
}

// The description of an Ogg Vorbis stream read from its pages alone, without setting
// up the decoder (most of the cost of opening a stream): the channels and rate of the
// identification header, checked as the decoder checks them, and the length, the
// granule position of the stream's last page (the first that marks the end). The
// comment and setup headers must be there; their contents are read when decoding.
bool DescribeOgg(const std::string& bytes, std::size_t& frames, int& channels, int& frequency) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  constexpr unsigned kContinued = 1, kFirst = 2, kLast = 4;
  std::size_t at = 0, packet = 0;  // packets begun so far
  bool inPacket = false;           // the last segment read was a full 255 bytes
  std::int64_t length = -1;        // the granule position of the last audio page so far
  bool first = true;
  while (at < size) {
    // Taken before the segment loop below changes both variables. A page on which the headers end
    // therefore does not count as audio, even if an audio packet starts on it.
    const bool audio = packet >= 3 && !inPacket;  // the page begins after the headers
    // A page header has 27 fixed bytes, then one length byte for each segment, then the segments
    // themselves. Each part is checked against the remaining size before it is read.
    if (size - at < 27 || std::memcmp(data + at, "OggS", 4) != 0 || data[at + 4] != 0) return false;
    const unsigned flags = data[at + 5];
    std::int64_t granule = 0;
    std::memcpy(&granule, data + at + 6, 8);  // little-endian, as every target is
    const std::size_t segments = data[at + 26];
    if (size - at - 27 < segments) return false;
    const unsigned char* lacing = data + at + 27;
    std::size_t body = at + 27 + segments;
    if (first) {
      // One packet of exactly the identification header's 30 bytes opens the stream.
      if (!(flags & kFirst) || (flags & (kLast | kContinued)) || segments != 1 || lacing[0] != 30 ||
          size - body < 30)
        return false;
      const unsigned char* id = data + body;
      // Two block sizes share this byte as powers of two, the short one in the low half: 0xB8
      // means 256 and 2048 samples. Each exponent must lie from 6 to 13, and the short block may
      // not exceed the long one.
      const int blocks = id[28];
      if (id[0] != 1 || std::memcmp(id + 1, "vorbis", 6) != 0 || ReadU32(id + 7) != 0 ||
          id[11] == 0 || ReadU32(id + 12) == 0 || (blocks & 15) < 6 || (blocks & 15) > 13 ||
          (blocks >> 4) < 6 || (blocks >> 4) > 13 || (blocks & 15) > (blocks >> 4) || !(id[29] & 1))
        return false;
      channels = id[11];
      frequency = static_cast<int>(ReadU32(id + 12));
      first = false;
    }
    // Follows packets across segments and pages. A segment of 255 bytes means the packet goes on,
    // and a shorter one ends it: 600 bytes are stored as 255, 255, 90, and 510 bytes as 255, 255,
    // 0.
    for (std::size_t i = 0; i < segments; ++i) {
      if (size - body < lacing[i]) return false;
      // The comment (3) and setup (5) headers follow; a packet's first segment holds
      // at least their 7-byte start.
      if (!inPacket && (packet == 1 || packet == 2)) {
        const unsigned char type = packet == 1 ? 3 : 5;
        if (lacing[i] < 7 || data[body] != type || std::memcmp(data + body + 1, "vorbis", 6) != 0)
          return false;
      }
      // Counted when a packet begins, so the check above sees 1 for the comment header and 2 for
      // the setup header.
      if (!inPacket) ++packet;
      inPacket = lacing[i] == 255;
      body += lacing[i];
    }
    if (audio) {
      length = granule;
      // Stops at the end of the first stream; bytes after it are neither checked nor counted.
      if (flags & kLast) break;
    }
    at = body;
  }
  if (length <= 0) return false;  // no audio page, or none with a position (-1)
  frames = static_cast<std::size_t>(std::min<std::int64_t>(length, 0xFFFFFFFE));
  return true;
}

// Reads the description of an Ogg Vorbis stream and, with `decode`, its samples.
bool DecodeOgg(const std::string& bytes, bool decode, std::vector<std::int16_t>& samples,
               std::size_t& frames, int& channels, int& frequency, std::string& fault) {
  // The description comes from the pages and the full decode from the decoder. SameSound later
  // compares the two, so both paths must report the same channels, rate and frame count for one
  // file.
  if (!decode) {
    if (!DescribeOgg(bytes, frames, channels, frequency))
      return fault = "not a readable Ogg Vorbis stream", false;
    if (channels != 1 && channels != 2)
      return fault = fmt::format("{} channels (only 1 or 2 are supported)", channels), false;
    return true;
  }
  short* decoded = nullptr;
  const int count =
      stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                               static_cast<int>(bytes.size()), &channels, &frequency, &decoded);
  // An empty result counts as a failure too. The decoder allocates the buffer and this function
  // owns it, so each way out from here frees it; freeing null does nothing.
  if (count <= 0 || !decoded) {
    std::free(decoded);
    return fault = "not a readable Ogg Vorbis stream", false;
  }
  if (channels != 1 && channels != 2) {
    std::free(decoded);
    return fault = fmt::format("{} channels (only 1 or 2 are supported)", channels), false;
  }
  // The decoder's count is in frames per channel, so the interleaved buffer holds count times
  // channels values: 1000 stereo frames are 2000 values.
  samples.assign(decoded, decoded + static_cast<std::size_t>(count) * channels);
  frames = static_cast<std::size_t>(count);
  std::free(decoded);
  return true;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view resourcePath) {
  return Resources::Load<AudioClip>(resourcePath);
}

bool AudioClip::Decode(const std::filesystem::path& file, bool samples, Decoded& out,
                       std::string& fault) {
  // The whole file is read into memory even when only the description is wanted.
  const auto bytes = Files::ReadAll(file);
  if (!bytes) return fault = "cannot be read", false;
  if (file.extension() == ".ogg")
    return DecodeOgg(*bytes, samples, out.samples, out.frames, out.channels, out.frequency,
                     fault);
  return DecodeWav(*bytes, samples, out.samples, out.frames, out.channels, out.frequency, fault);
}

// Guards the fields that callers may already have used, such as the length. Only the description
// is compared, so a file with other samples but the same channels, rate and frame count passes.
bool AudioClip::SameSound(const Decoded& decoded, std::string& fault) const {
  if (decoded.channels == _channels && decoded.frequency == _frequency && decoded.frames == _frames)
    return true;
  fault = "the file changed since the clip was first loaded";
  return false;
}

bool AudioClip::HasFile(const std::filesystem::path& file) {
  // The error code overloads report a failed lookup as "no file" instead of throwing.
  std::error_code ec;
  std::filesystem::path ogg = file;
  ogg.replace_extension(".ogg");
  return std::filesystem::is_regular_file(file, ec) || std::filesystem::is_regular_file(ogg, ec);
}

std::shared_ptr<const AudioClip> AudioClip::FromFile(std::string resourcePath,
                                                     const std::filesystem::path& file) {
  std::filesystem::path chosen = file;
  std::error_code ec;
  // The given path wins when both files exist; the .ogg is tried only in its absence, the same
  // pair HasFile looks for.
  if (!std::filesystem::is_regular_file(chosen, ec)) chosen.replace_extension(".ogg");
  if (!std::filesystem::is_regular_file(chosen, ec)) {
    // Callers report a missing sound in their own words; this is only a hint.
    Debug::LogWarning(fmt::format("[AudioClip - Load] no sound file for \"{}\" ({}.wav or .ogg)",
                                  resourcePath,
                                  file.parent_path().append(file.stem().string()).string()));
    return nullptr;
  }
  Decoded decoded;
  std::string fault;
  if (!Decode(chosen, false, decoded, fault)) {
    Debug::LogError(fmt::format("[AudioClip - Load] {}: {}", chosen.string(), fault));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->_name = std::filesystem::path(resourcePath).filename().string();
  clip->_file = chosen;
  clip->_channels = decoded.channels;
  clip->_frequency = decoded.frequency;
  clip->_frames = decoded.frames;
  // Loaded means the samples may be asked for, not that they are in memory: _decoded stays false
  // until Data() fills them in.
  clip->_state = AudioDataLoadState::Loaded;
  clip->_dataVersion = 1;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name,
                                                   std::vector<std::int16_t> samples, int channels,
                                                   int frequency) {
  // The channel test comes first and ends the condition early, so the remainder is never taken
  // with zero channels. Five samples in stereo are refused, as half a frame would be left over.
  if ((channels != 1 && channels != 2) || frequency <= 0 || samples.empty() ||
      samples.size() % static_cast<std::size_t>(channels) != 0) {
    Debug::LogError(
        fmt::format("[AudioClip - Create] {}: {} samples, {} channels, {} Hz is not a "
                    "sound (1 or 2 channels, whole frames, a rate above 0)",
                    name, samples.size(), channels, frequency));
    return nullptr;
  }
  auto clip = std::make_shared<AudioClip>();
  clip->_name = std::move(name);
  clip->_channels = channels;
  clip->_frequency = frequency;
  // Must be worked out before the samples are moved away on the next line. Six stereo samples make
  // 3 frames.
  clip->_frames = samples.size() / static_cast<std::size_t>(channels);
  clip->_data = std::move(samples);
  // With _decoded set and no file path, Data() returns these samples directly and UnloadAudioData
  // refuses to drop them.
  clip->_decoded = true;
  clip->_state = AudioDataLoadState::Loaded;
  clip->_dataVersion = 1;
  return clip;
}

bool AudioClip::LoadAudioData() const {
  // Returns without touching the version, so copies a device already holds stay current. A clip in
  // the Failed state goes on and tries its file again.
  if (_state == AudioDataLoadState::Loaded) return true;
  if (_file.empty()) return false;
  Decoded decoded;
  std::string fault;
  // SameSound runs only after a successful read, so the fault logged is that of the step that
  // failed.
  if (!Decode(_file, false, decoded, fault) || !SameSound(decoded, fault)) {
    Debug::LogError(fmt::format("[AudioClip - LoadAudioData] {}: {}", _file.string(), fault));
    _state = AudioDataLoadState::Failed;
    return false;
  }
  _state = AudioDataLoadState::Loaded;
  // Raised only on a real reload; BufferFor in the audio device compares it and uploads the
  // samples afresh.
  ++_dataVersion;
  return true;
}

std::span<const std::int16_t> AudioClip::Data() const {
  // Covers clips already decoded as well as unloaded and failed ones, whose _data is empty. The
  // span points into _data, so it must not be used after UnloadAudioData.
  if (_state != AudioDataLoadState::Loaded || _decoded) return _data;
  Decoded decoded;
  std::string fault;
  if (!Decode(_file, true, decoded, fault) || !SameSound(decoded, fault)) {
    Debug::LogError(fmt::format("[AudioClip - LoadAudioData] {}: {}", _file.string(), fault));
    // Later calls now return empty at once instead of reading and logging again each time; a
    // successful LoadAudioData clears the state.
    _state = AudioDataLoadState::Failed;
    return {};
  }
  _data = std::move(decoded.samples);
  _decoded = true;
  return _data;
}

bool AudioClip::UnloadAudioData() const {
  if (_file.empty()) return false;
  _data.clear();
  // Clearing alone would keep the memory reserved, and giving it back is the purpose of unloading.
  _data.shrink_to_fit();
  _decoded = false;
  _state = AudioDataLoadState::Unloaded;
  return true;
}

bool FieldCodec<std::shared_ptr<const AudioClip>>::Read(std::shared_ptr<const AudioClip>& out,
                                                       const Json& j, FieldReader& r) {
  // Emptied first, so a null or a value of the wrong type leaves no earlier clip in the field.
  out.reset();
  if (j.is_null()) return true;
  if (!j.is_string()) return r.Fail("expected a resource path"), false;
  out = AudioClip::Load(j.get<std::string>());
  // True even when Load returned null; only a value that is neither null nor a string is refused.
  return true;
}

}  // namespace Engine
