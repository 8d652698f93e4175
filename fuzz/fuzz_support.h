#pragma once
// What every fuzz target shares: a quiet log, a data folder of its own in memory, and a
// check that stops the run with the input named when a property does not hold.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "engine/core/log.h"
#include "engine/core/paths.h"

namespace Fuzz {

// The log is not printed (it would be most of the run's time); the data folder is a
// fresh one under /dev/shm when there is one, so that writes cost no disk.
inline std::filesystem::path SetUpQuietEngine(const char* target) {
  Engine::Debug::SetEchoToStderr(false);
  std::error_code ignored;
  std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ignored)
                                   ? std::filesystem::path("/dev/shm")
                                   : std::filesystem::temp_directory_path();
  std::filesystem::path folder =
      base / ("runner-fuzz-" + std::string(target) + "-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder, ignored);
  std::filesystem::create_directories(folder);
  Engine::Paths::SetPersistentDataPath(folder);
  return folder;
}

// Empties the data folder between inputs, so that one input cannot change the next.
inline void ClearFolder(const std::filesystem::path& folder) {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void WriteFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A property of the code under test that failed: abort, so libFuzzer keeps the input.
[[noreturn]] inline void Broken(std::string_view what) {
  std::fprintf(stderr, "fuzz property broken: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

}  // namespace Fuzz
