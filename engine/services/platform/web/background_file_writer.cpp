#include "engine/services/background_file_writer.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/persistent_storage.h"

namespace Engine {

// The data folder is an in-memory file system: a line written is in the file at once,
// and the browser's storage takes a copy of the folder soon after.
void BackgroundFileWriter::Begin() { PersistentStorage::FlushSoon(); }

void BackgroundFileWriter::Append(std::string_view line) {
  if (!_file) return;
  const bool ok = std::fwrite(line.data(), 1, line.size(), _file) == line.size() &&
                  std::fputc('\n', _file) != EOF && std::fflush(_file) == 0;
  _failed = _failed || !ok;
  PersistentStorage::FlushSoon();
  ReportFailure();
}

void BackgroundFileWriter::ReportFailure() {
  if (!_failed || _reported) return;
  _reported = true;
  Debug::LogError(fmt::format("[BackgroundFileWriter - Append] cannot write {}", _path.string()));
}

void BackgroundFileWriter::Flush() {
  if (!_file) return;
  PersistentStorage::Flush();
}

void BackgroundFileWriter::Close() {
  if (!_file) return;
  std::fclose(_file);
  _file = nullptr;
  PersistentStorage::Flush();
}

}  // namespace Engine
