/*
 * Streams 16-bit samples into a temporary file beside the target and gives it the target's name
 * only once it is complete. Open writes a header with a data size of zero, Write appends samples
 * and counts their bytes, and Finish goes back to fill in the real size before renaming. A failed
 * write is remembered in a flag that makes later writes do nothing and Finish return false.
 */
#include "engine/audio/wave_file_writer.h"

#include <fmt/format.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace Engine {
namespace {

constexpr std::size_t kHeaderSize = 44;
// The data chunk's size field is 32 bits.
constexpr std::uint64_t kMaxDataBytes = 0xFFFFFFFFull - kHeaderSize;

void PutU32(unsigned char* p, std::uint32_t v) {
  // Lowest byte first, whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
  for (int i = 0; i < 4; ++i)
    p[i] = static_cast<unsigned char>(v >> (8 * i));
}
void PutU16(unsigned char* p, std::uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}

std::array<unsigned char, kHeaderSize> Header(int channels, int rate, std::uint32_t dataBytes) {
  std::array<unsigned char, kHeaderSize> h{};
  std::memcpy(h.data(), "RIFF", 4);
  // This size leaves out the first 8 bytes of the file, so it is the other 36 header bytes plus
  // the data.
  PutU32(h.data() + 4, 36 + dataBytes);
  std::memcpy(h.data() + 8, "WAVEfmt ", 8);
  PutU32(h.data() + 16, 16);
  PutU16(h.data() + 20, 1);  // PCM
  PutU16(h.data() + 22, static_cast<std::uint16_t>(channels));
  PutU32(h.data() + 24, static_cast<std::uint32_t>(rate));
  // Bytes per second: 48000 Hz in stereo gives 48000 * 2 * 2 = 192000.
  PutU32(h.data() + 28, static_cast<std::uint32_t>(rate * channels * 2));
  PutU16(h.data() + 32, static_cast<std::uint16_t>(channels * 2));
  PutU16(h.data() + 34, 16);
  std::memcpy(h.data() + 36, "data", 4);
  PutU32(h.data() + 40, dataBytes);
  return h;
}

}  // namespace

// A writer dropped without Finish discards its partial file and leaves the target path untouched.
WaveFileWriter::~WaveFileWriter() {
  if (!_file) return;
  std::fclose(_file);
  std::error_code ec;
  std::filesystem::remove(_temporary, ec);
}

bool WaveFileWriter::Open(const std::filesystem::path& path, int channels, int sampleRate) {
  // The earlier file must be completed before its paths and byte count are overwritten below.
  if (_file) Finish();
  _path = path;
  _temporary = path;
  _temporary += ".part";
  _channels = channels;
  _sampleRate = sampleRate;
  _dataBytes = 0;
  _failed = false;
  _file = std::fopen(_temporary.c_str(), "wb");
  if (!_file) {
    Debug::LogError(
        fmt::format("[WaveFileWriter - Open] {}: {}", path.string(), std::strerror(errno)));
    return false;
  }
  // Holds the first 44 bytes, so that samples land behind the header Finish rewrites.
  const auto header = Header(channels, sampleRate, 0);
  _failed = std::fwrite(header.data(), 1, header.size(), _file) != header.size();
  return true;
}

void WaveFileWriter::Write(std::span<const std::int16_t> samples) {
  if (!_file || _failed || samples.empty()) return;
  const std::uint64_t bytes = samples.size() * sizeof(std::int16_t);
  // Checked before writing, so the count always fits the 32-bit size that Finish casts it to.
  if (_dataBytes + bytes > kMaxDataBytes) {
    Debug::LogError(
        fmt::format("[WaveFileWriter - Write] {}: longer than a WAV file can hold; "
                    "the rest of the run is not recorded",
                    _path.string()));
    _failed = true;
    return;
  }
  // Samples are written little-endian, as the format wants.
  static_assert(std::endian::native == std::endian::little);
  if (std::fwrite(samples.data(), sizeof(std::int16_t), samples.size(), _file) != samples.size())
    _failed = true;
  _dataBytes += bytes;
}

bool WaveFileWriter::Finish() {
  if (!_file) return false;
  const auto header = Header(_channels, _sampleRate, static_cast<std::uint32_t>(_dataBytes));
  // Each step runs only if the one before succeeded; the data is flushed and synced to disk before
  // the rename can expose it.
  bool ok = !_failed && std::fseek(_file, 0, SEEK_SET) == 0 &&
            std::fwrite(header.data(), 1, header.size(), _file) == header.size() &&
            std::fflush(_file) == 0 && ::fsync(fileno(_file)) == 0;
  // Saved here because fclose may change errno.
  const int error = errno;
  // fclose stands first so that the file is closed even when an earlier step failed.
  ok = std::fclose(_file) == 0 && ok;
  _file = nullptr;
  std::error_code ec;
  if (ok) std::filesystem::rename(_temporary, _path, ec);
  if (!ok || ec) {
    Debug::LogError(fmt::format("[WaveFileWriter - Finish] {}: {}", _path.string(),
                                ec ? ec.message() : std::string(std::strerror(error))));
    std::filesystem::remove(_temporary, ec);
    return false;
  }
  return true;
}

}  // namespace Engine
