/*
 * Creates the line file empty, closing whatever was open first; the platform's Begin runs only
 * once the file exists, with both failure flags cleared for it.
 */
#include "engine/services/background_file_writer.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

#include "engine/core/log.h"

namespace Engine {

bool BackgroundFileWriter::Open(const std::filesystem::path& file) {
  Close();
  _file = std::fopen(file.c_str(), "wb");
  if (!_file) {
    Debug::LogError(fmt::format("[BackgroundFileWriter - Open] cannot create {}: {}",
                                file.string(), std::strerror(errno)));
    return false;
  }
  _path = file;
  _failed = _reported = false;
  Begin();
  return true;
}

}  // namespace Engine
