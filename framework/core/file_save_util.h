#pragma once
// Named files in the persistent data folder, optionally with the name and the content
// wrapped in Base64 (ExtensionMethod). Writes are whole or nothing: a crash during a save
// leaves the old file or the new one. Failures are logged, never thrown.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Quillfen::Core {

class FileSaveUtil {
 public:
  FileSaveUtil() = delete;

  // Writes `data` (UTF-8, Base64-wrapped when useEncodeData) to the file, replacing it.
  // Empty data writes an empty file, with a warning. False when nothing was written.
  static bool Save(std::string_view fileName, std::string_view data, bool useEncodeFileName = true,
                   bool useEncodeData = true);
  // Writes the bytes unchanged; otherwise as Save.
  static bool SaveBytes(std::string_view fileName, std::span<const std::byte> data,
                        bool useEncodeFileName = true);

  // The file's text (unwrapped when useEncodeData); "" when there is no file or it cannot
  // be read or decoded (the last two logged).
  static std::string Load(std::string_view fileName, bool useEncodeFileName = true,
                          bool useEncodeData = true);
  // The file's bytes; none when there is no file or it cannot be read.
  static std::optional<std::vector<std::byte>> LoadBytes(std::string_view fileName,
                                                         bool useEncodeFileName = true);

  // Where the file lives: the data folder, then the (encoded) name.
  static std::filesystem::path FilePath(std::string_view fileName, bool useEncodeFileName = true);
  // Moves the file aside to "<stored name>.damaged-<UTC time>" in the same folder, keeping
  // it for inspection. The new path, or none when there is no file or it cannot be moved.
  static std::optional<std::filesystem::path> SetAside(std::string_view fileName,
                                                       bool useEncodeFileName = true);
  // Copies the file, as it is, to "<name>.damaged-<UTC time>" beside it; the new path, or
  // nothing (logged) when the file cannot be read or the copy cannot be written.
  static std::optional<std::filesystem::path> KeepCopy(std::string_view fileName,
                                                       bool useEncodeFileName = true);
};

}  // namespace Quillfen::Core
