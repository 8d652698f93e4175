#pragma once
// Writes 16-bit PCM to a WAV file as it comes. The samples stream into a temporary file
// beside the target, which takes the target's name only once finished, so a reader
// never sees half a file.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <span>

namespace Engine {

class WaveFileWriter {
 public:
  WaveFileWriter() = default;
  ~WaveFileWriter();  // abandons an unfinished file
  WaveFileWriter(const WaveFileWriter&) = delete;
  WaveFileWriter& operator=(const WaveFileWriter&) = delete;

  // Starts a file; false (logged) when it cannot be created.
  bool Open(const std::filesystem::path& path, int channels, int sampleRate);
  // Appends interleaved samples.
  void Write(std::span<const std::int16_t> samples);
  // Completes the header and renames the file into place; false (logged) on failure.
  bool Finish();
  bool IsOpen() const { return _file != nullptr; }

 private:
  std::FILE* _file = nullptr;
  std::filesystem::path _path, _temporary;
  int _channels = 0, _sampleRate = 0;
  std::uint64_t _dataBytes = 0;
  bool _failed = false;
};

}  // namespace Engine
