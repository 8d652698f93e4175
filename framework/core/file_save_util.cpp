/*
 * Turns a file name into a path in the persistent data folder and reads or writes the file there,
 * with Base64 wrapping of the name and of the content as two independent switches. Both save
 * methods end in WriteFile; both load methods build the path with FilePath, test Exists and then
 * call ReadFile, so a missing file is silent while an unreadable one is logged. A file is found
 * again only with the same name and the same useEncodeFileName, because the path is derived anew
 * on each call. SetAside and KeepCopy take their target from DamagedPath: the first frees the
 * original name, the second leaves the original in place.
 */
#include "framework/core/file_save_util.h"

#include <chrono>
#include <ctime>
#include <system_error>

#include "engine/core/file_util.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "framework/core/extension_method.h"

namespace Quillfen::Core {
namespace {

void LogFailure(std::string_view prefix, const std::string& message) {
  Engine::Debug::LogError(std::string(prefix) + message + "\n\n" + Engine::Debug::StackTrace(1));
}

// Writes `bytes` to the file; the shared tail of Save and SaveBytes.
bool WriteFile(std::string_view fileName, std::span<const std::byte> bytes,
               bool useEncodeFileName) {
  // The name is encoded here, so callers pass it as they know it; passing an encoded name with
  // useEncodeFileName set would wrap it twice.
  const std::filesystem::path path = FileSaveUtil::FilePath(fileName, useEncodeFileName);
  // The folder may have gone since start-up; a folder that cannot be made fails the write.
  Engine::Files::EnsureDirectory(path.parent_path());
  // The failure is logged here, so Save and SaveBytes just hand the result on.
  if (!Engine::Files::WriteAtomic(path, bytes)) {
    LogFailure("[FileSaveUtil - Save] ", "cannot write " + path.string());
    return false;
  }
  return true;
}

// Gives a view of the text's memory without copying it, so the text must outlive the span.
std::span<const std::byte> AsBytes(std::string_view text) {
  return std::as_bytes(std::span<const char>(text.data(), text.size()));
}

// symlink_status looks at the link itself, so a link whose target is gone still counts as a taken
// name. The error_code overload reports a failed query without throwing.
bool Exists(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ignored));
}

std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::optional<std::string> content = Engine::Files::ReadAll(path);
  if (!content) LogFailure("[FileSaveUtil - Load] ", "cannot read " + path.string());
  return content;
}

// Gives 16 characters, eight date digits, "T", six time digits and "Z", without the colons that
// some file systems refuse in names. gmtime_r fills the local struct instead of a buffer shared
// between threads.
std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// "<name>.damaged-<UTC time>" beside `path`, with a counter when that name is taken.
std::filesystem::path DamagedPath(const std::filesystem::path& path) {
  const std::string base = path.filename().string() + ".damaged-" + UtcStamp();
  std::filesystem::path target = path.parent_path() / base;
  // The stamp counts whole seconds, so two calls for one file within a second can meet the same
  // name. The first target has no counter, the next ones end in "-2", "-3" and so on.
  for (int n = 2; Exists(target); ++n) {
    target = path.parent_path() / (base + "-" + std::to_string(n));
  }
  return target;
}

}  // namespace

// An empty name is refused, but empty data goes on after the warning and replaces the old content.
// The Korean messages say that the file name is empty and that there is nothing to save.
bool FileSaveUtil::Save(std::string_view fileName, std::string_view data, bool useEncodeFileName,
                        bool useEncodeData) {
  if (fileName.empty()) {
    Engine::Debug::LogError("[Quillfen.Core.FileSaveUtil.Save] 파일명이 비어있습니다.");
    return false;
  }
  if (data.empty()) {
    Engine::Debug::LogWarning("[Quillfen.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다.");
  }
  if (!useEncodeData) return WriteFile(fileName, AsBytes(data), useEncodeFileName);
  // The encoded text needs a named variable, because AsBytes only points into it and WriteFile
  // reads through that pointer.
  const std::string encoded = ExtensionMethod::EncodeToBase64(data);
  return WriteFile(fileName, AsBytes(encoded), useEncodeFileName);
}

bool FileSaveUtil::SaveBytes(std::string_view fileName, std::span<const std::byte> data,
                             bool useEncodeFileName) {
  if (fileName.empty()) {
    Engine::Debug::LogError("[Quillfen.Core.FileSaveUtil.Save] 파일명이 비어있습니다.");
    return false;
  }
  if (data.empty()) {
    Engine::Debug::LogWarning("[Quillfen.Core.FileSaveUtil.Save] 저장할 정보가 비어있습니다.");
  }
  return WriteFile(fileName, data, useEncodeFileName);
}

// The byte-order mark is dropped before decoding, since its bytes lie outside the Base64 alphabet
// and would make the decoder refuse the whole text. The caller gets "" for an empty file as well
// as for each failure, so the result alone does not tell them apart.
std::string FileSaveUtil::Load(std::string_view fileName, bool useEncodeFileName,
                               bool useEncodeData) {
  if (fileName.empty()) {
    Engine::Debug::LogError("[Quillfen.Core.FileSaveUtil.Load] 파일명이 비어있습니다.");
    return "";
  }
  const std::filesystem::path path = FilePath(fileName, useEncodeFileName);
  if (!Exists(path)) return "";
  std::optional<std::string> text = ReadFile(path);
  if (!text) return "";
  // Text written by other tools may start with a UTF-8 byte-order mark.
  if (text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
  if (!useEncodeData) return *text;
  std::string error;
  std::optional<std::string> decoded = ExtensionMethod::DecodeFromBase64(*text, &error);
  if (!decoded) {
    LogFailure("[FileSaveUtil - Load] ", path.string() + ": " + error);
    return "";
  }
  return *decoded;
}

std::optional<std::vector<std::byte>> FileSaveUtil::LoadBytes(std::string_view fileName,
                                                              bool useEncodeFileName) {
  if (fileName.empty()) {
    Engine::Debug::LogError("[Quillfen.Core.FileSaveUtil.Load] 파일명이 비어있습니다.");
    return std::nullopt;
  }
  const std::filesystem::path path = FilePath(fileName, useEncodeFileName);
  if (!Exists(path)) return std::nullopt;
  const std::optional<std::string> content = ReadFile(path);
  if (!content) return std::nullopt;
  const std::span<const std::byte> bytes = AsBytes(*content);
  // The bytes are copied out because the span points into the local string.
  return std::vector<std::byte>(bytes.begin(), bytes.end());
}

// With encoding, "abc" is stored under the name "YQBiAGMA"; without it the name is used as given.
std::filesystem::path FileSaveUtil::FilePath(std::string_view fileName, bool useEncodeFileName) {
  const std::string name =
      useEncodeFileName ? ExtensionMethod::EncodeToBase64(fileName) : std::string(fileName);
  return Engine::Paths::PersistentDataPath() / name;
}

std::optional<std::filesystem::path> FileSaveUtil::SetAside(std::string_view fileName,
                                                            bool useEncodeFileName) {
  const std::filesystem::path path = FilePath(fileName, useEncodeFileName);
  if (!Exists(path)) return std::nullopt;
  const std::filesystem::path target = DamagedPath(path);
  std::error_code error;
  // The target is in the same folder, so the move is a change of name and the content is not
  // rewritten.
  std::filesystem::rename(path, target, error);
  if (error) {
    LogFailure("[FileSaveUtil - SetAside] ",
               "cannot move " + path.string() + " to " + target.string() + ": " + error.message());
    return std::nullopt;
  }
  return target;
}

// There is no Exists test here, unlike in SetAside, so a missing file is logged as a failed read.
std::optional<std::filesystem::path> FileSaveUtil::KeepCopy(std::string_view fileName,
                                                            bool useEncodeFileName) {
  const std::filesystem::path path = FilePath(fileName, useEncodeFileName);
  std::string fault;
  const std::optional<std::string> content = Engine::Files::Read(path, Engine::Files::kNoLimit, fault);
  if (!content) {
    LogFailure("[FileSaveUtil - KeepCopy] ", "cannot read " + path.string() + ": " + fault);
    return std::nullopt;
  }
  const std::filesystem::path target = DamagedPath(path);
  if (!Engine::Files::WriteAtomic(target, *content)) return std::nullopt;
  return target;
}

}  // namespace Quillfen::Core
