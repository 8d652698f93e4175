#pragma once
// Whole-file reads and writes. A file is written whole or not at all: the bytes go to
// a temporary file beside the target, which is flushed to disk and renamed over it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace Engine {

class Files {
 public:
  // Replaces `path` with `data`. On failure logs an error naming the path and the
  // cause, leaves any old file untouched and returns false. The folder must exist.
  // The first write of a path also removes temporaries that killed writers left.
  static bool WriteAtomic(const std::filesystem::path& path, std::span<const std::byte> data);
  static bool WriteAtomic(const std::filesystem::path& path, std::string_view text);
  // Whether `path` could be written: its temporary file is created and removed again,
  // nothing flushed and nothing replaced. On failure logs the error WriteAtomic would.
  static bool CanWrite(const std::filesystem::path& path);
  static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);
  // The whole of a regular file of at most `limit` bytes; nothing when it does not exist
  // (silently), or when it is not a regular file (a folder, a FIFO, a device), is larger
  // or cannot be read (logged as an error naming the path). Never blocks on a FIFO.
  static std::optional<std::string> ReadAll(const std::filesystem::path& path,
                                            std::size_t limit = kNoLimit);
  // The same, with the fault in `fault` instead of the log ("" when the file is absent).
  static std::optional<std::string> Read(const std::filesystem::path& path, std::size_t limit,
                                         std::string& fault);
  // Creates `path` and its missing parents; true when it exists as a folder afterwards.
  static bool EnsureDirectory(const std::filesystem::path& path);
};

}  // namespace Engine
