#pragma once
// Sound files for audio tests: WAV bytes made from samples, sine tones, and readings of
// a recorded WAV (level and where the sound is).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Testing {

// WAV file bytes of interleaved samples in -1 … 1, as `bits`-bit integers or 32-bit floats.
std::string WavBytes(const std::vector<double>& samples, int channels, int rate, int bits,
                     bool isFloat = false);
// A sine tone, `seconds` long, of peak `amplitude` (0 … 1), mono.
std::vector<double> Sine(double frequency, double amplitude, double seconds, int rate);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// A 16-bit PCM WAV file as written by the wave output.
struct Recording {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;  // interleaved

  long long Frames() const { return static_cast<long long>(samples.size()) / channels; }
  // Root mean square of one channel over frames [from, to), in -1 … 1 units.
  double Rms(int channel, long long from, long long to) const;
  // The first and one past the last frame where any channel exceeds `threshold`
  // (0 … 1); {0, 0} for silence.
  std::pair<long long, long long> Sounding(double threshold = 0.01) const;
  // Upward zero crossings per second of one channel over frames [from, to).
  double Frequency(int channel, long long from, long long to) const;
};
// Reads a recording; nothing when the file is missing or not 16-bit PCM.
std::optional<Recording> ReadRecording(const std::filesystem::path& path);

}  // namespace Testing
