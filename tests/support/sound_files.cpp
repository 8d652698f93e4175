/*
 * Builds WAV files in memory from samples in -1 … 1, and measures recordings read back from disk.
 * Writer and reader share one fixed layout, a 44-byte header followed by the samples, and both
 * take 32767 as full scale for 16 bits, so a level written is the level measured.
 */
#include "tests/support/sound_files.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>

namespace Testing {
namespace {

// Appends the low `bytes` bytes of value, lowest first, as WAV wants them: 300 in two bytes is 2C
// 01. A negative number cast to unsigned keeps its two's complement bytes, so -1 gives FF FF.
void Put(std::string& out, std::uint64_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

// Floats are written as four bytes whatever `bits` says, so isFloat needs bits = 32 for the header
// to agree with the data.
std::string WavBytes(const std::vector<double>& samples, int channels, int rate, int bits,
                     bool isFloat) {
  std::string data;
  for (double v : samples) {
    v = std::fmax(-1.0, std::fmin(1.0, v));
    if (isFloat) {
      const float f = static_cast<float>(v);
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      Put(data, u, 4);
    } else if (bits == 8) {
      // 8-bit WAV samples are unsigned around 128: -1, 0 and 1 become 1, 128 and 255.
      Put(data, static_cast<std::uint64_t>(std::lround(v * 127.0) + 128), 1);
    } else {
      // For 16 bits the scale is 32767, so -1 becomes -32767 and the range stays symmetric.
      const double scale = std::ldexp(1.0, bits - 1) - 1;
      Put(data, static_cast<std::uint64_t>(std::llround(v * scale)), bits / 8);
    }
  }
  std::string out = "RIFF";
  // The RIFF size leaves out its own eight leading bytes: 44 - 8 = 36, plus the data.
  Put(out, 36 + data.size(), 4);
  out += "WAVEfmt ";
  Put(out, 16, 4);
  Put(out, isFloat ? 3 : 1, 2);
  Put(out, static_cast<std::uint64_t>(channels), 2);
  Put(out, static_cast<std::uint64_t>(rate), 4);
  // Bytes per second, then bytes per frame: 44100 Hz, stereo, 16 bits gives 176400 and 4.
  Put(out, static_cast<std::uint64_t>(rate * channels * bits / 8), 4);
  Put(out, static_cast<std::uint64_t>(channels * bits / 8), 2);
  Put(out, static_cast<std::uint64_t>(bits), 2);
  out += "data";
  Put(out, data.size(), 4);
  return out + data;
}

std::vector<double> Sine(double frequency, double amplitude, double seconds, int rate) {
  std::vector<double> out(static_cast<std::size_t>(std::llround(seconds * rate)));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
  return out;
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The range must lie within Frames(), as indexes are not checked. A sine of peak 0.5 over whole
// periods reads about 0.354.
double Recording::Rms(int channel, long long from, long long to) const {
  double sum = 0;
  if (to <= from) return 0;
  for (long long i = from; i < to; ++i) {
    const double v = samples[static_cast<std::size_t>(i * channels + channel)] / 32767.0;
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(to - from));
}

std::pair<long long, long long> Recording::Sounding(double threshold) const {
  long long first = -1, last = -1;
  for (long long i = 0; i < Frames(); ++i) {
    for (int c = 0; c < channels; ++c) {
      if (std::abs(samples[static_cast<std::size_t>(i * channels + c)] / 32767.0) > threshold) {
        if (first < 0) first = i;
        last = i;
      }
    }
  }
  return first < 0 ? std::pair<long long, long long>{0, 0} : std::pair{first, last + 1};
}

// A tone crosses upward once per period: 220 crossings in 24000 frames at 48000 Hz give 440. One
// crossing more or less at the edges shifts the result by rate / (to - from), so longer ranges
// read finer. The range must not be empty, since its length is the divisor.
double Recording::Frequency(int channel, long long from, long long to) const {
  int crossings = 0;
  for (long long i = from + 1; i < to; ++i) {
    const auto a = samples[static_cast<std::size_t>((i - 1) * channels + channel)];
    const auto b = samples[static_cast<std::size_t>(i * channels + channel)];
    if (a < 0 && b >= 0) ++crossings;
  }
  return crossings * static_cast<double>(rate) / static_cast<double>(to - from);
}

std::optional<Recording> ReadRecording(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  // The length is tested first, so the fixed offsets below exist. A file with another chunk ahead
  // of "data" is refused, since the tag is looked for at byte 36 only.
  if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(36, 4, "data") != 0)
    return std::nullopt;
  const auto u = [&](std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
      v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return v;
  };
  if (u(20, 2) != 1 || u(34, 2) != 16) return std::nullopt;
  Recording r;
  r.channels = static_cast<int>(u(22, 2));
  r.rate = static_cast<int>(u(24, 4));
  const std::uint32_t size = u(40, 4);
  if (bytes.size() < 44 + size) return std::nullopt;
  r.samples.resize(size / 2);
  // The bytes are copied as they lie, which takes a little-endian host.
  std::memcpy(r.samples.data(), bytes.data() + 44, r.samples.size() * 2);
  return r;
}

}  // namespace Testing
