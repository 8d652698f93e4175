/*
 * Writes files whole and reads them under a size limit. A write goes through a uniquely named
 * temporary file in the target's folder, which is flushed, closed and only then renamed over the
 * target, so a failure before the rename leaves the old file as it was. Reading opens first and
 * checks the opened descriptor, so the checks and the bytes concern the same file. Failed writes
 * are logged here, while Read hands its fault back to the caller.
 */
#include "engine/core/file_util.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <mutex>
#include <set>
#include <system_error>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/persistent_storage.h"

namespace Engine {
namespace {

std::string ErrorText(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// The error number is passed in because errno may change before the message is built. Zero means
// there is no system cause, and the last part is left out.
void LogFailure(std::string_view operation, const std::filesystem::path& path,
                std::string_view what, int error) {
  std::string message = "[Files.";
  message += operation;
  message += "] ";
  message += path.string();
  message += ": ";
  message += what;
  if (error != 0) {
    message += ": ";
    message += ErrorText(error);
  }
  Debug::LogError(message);
}

// Writes all of `data`, riding out short writes and interrupted calls.
bool WriteFully(int fd, const std::byte* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // A signal arrived before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return false;
    }
    // A write may take fewer bytes than asked: if 4096 of 10000 go out, the next turn starts at
    // byte 4096 with 5904 left.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// A name beside the target that no other writer in this or another process uses.
std::filesystem::path TemporaryPath(const std::filesystem::path& target) {
  // The process id keeps processes apart and the counter keeps the writes within one apart, across
  // threads too, since the increment is atomic.
  static std::atomic<unsigned> counter{0};
  std::string name = ".";
  name += target.filename().string();
  name += ".tmp-";
  name += std::to_string(::getpid());
  name += '-';
  name += std::to_string(counter.fetch_add(1));
  return target.parent_path() / name;
}

// A writer killed between creating its temporary file and renaming it leaves the file
// behind. The first write of a target in this process removes the ones whose writer
// process is gone; a live writer's file is left alone.
void SweepDeadWritersTemporaries(const std::filesystem::path& target) {
  static std::mutex mutex;
  static std::set<std::filesystem::path> swept;
  {
    // The lock covers only the set. Whichever thread inserts the target first does the sweep, and
    // the folder is scanned without holding up the others.
    std::lock_guard lock(mutex);
    if (!swept.insert(target).second) return;
  }
  // For the target save.dat the prefix is ".save.dat.tmp-", so in ".save.dat.tmp-812-3" the digits
  // after it give 812 as the writer's process. This must match the names TemporaryPath builds.
  const std::string prefix = "." + target.filename().string() + ".tmp-";
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::error_code error;
  std::vector<std::filesystem::path> stale;
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const char* first = name.data() + prefix.size();
    const char* last = name.data() + name.size();
    pid_t pid = 0;
    const auto [next, parsed] = std::from_chars(first, last, pid);
    // A name without a positive number followed by a dash was not built by TemporaryPath and is
    // kept. The sign matters for kill as well, where zero and negative values address process
    // groups.
    if (parsed != std::errc() || next == last || *next != '-' || pid <= 0) continue;
    // Signal 0 delivers nothing and only tests whether the process exists. Just ESRCH proves it
    // gone; a refusal for lack of permission means it still runs, so its file stays.
    if (pid == ::getpid() || ::kill(pid, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(it->path());
  }
  // Removed after the scan, so the folder does not change under the iterator. A file that cannot
  // be removed is passed over, and the write goes on.
  for (const std::filesystem::path& path : stale)
    std::filesystem::remove(path, error);
}

}  // namespace

namespace {

// The first step of a write of `path`: its temporary file, created; -1 when it cannot be,
// logged.
int CreateTemporary(const std::filesystem::path& path, const std::filesystem::path& temporary) {
  // O_EXCL makes an existing file of that name an error instead of opening and overwriting it.
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) LogFailure("WriteAtomic", path, "cannot create the temporary file", errno);
  return fd;
}

// A path ending in a separator, such as "saves/", has no file name and is refused, as is an empty
// one.
bool IsFilePath(const std::filesystem::path& path) {
  if (!path.empty() && path.has_filename()) return true;
  LogFailure("WriteAtomic", path, "not a file path", 0);
  return false;
}

}  // namespace

bool Files::CanWrite(const std::filesystem::path& path) {
  if (!IsFilePath(path)) return false;
  SweepDeadWritersTemporaries(path);
  const std::filesystem::path temporary = TemporaryPath(path);
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(temporary.c_str());
  return true;
}

// Each step runs only if those before it succeeded, and the first failure is the one reported. Its
// errno is saved at once, because the close and unlink that follow may overwrite it.
bool Files::WriteAtomic(const std::filesystem::path& path, std::span<const std::byte> data) {
  if (!IsFilePath(path)) return false;
  SweepDeadWritersTemporaries(path);
  const std::filesystem::path temporary = TemporaryPath(path);
  const int fd = CreateTemporary(path, temporary);
  if (fd < 0) return false;

  const char* failedStep = nullptr;
  int error = 0;
  if (!WriteFully(fd, data.data(), data.size())) {
    failedStep = "cannot write";
    error = errno;
  } else if (::fsync(fd) != 0) {
    // The flush has to come before the rename; otherwise a crash could leave the target's name on
    // data that never reached the disk.
    failedStep = "cannot flush to disk";
    error = errno;
  }
  // The descriptor is closed whatever happened before, but a failure here counts only if no
  // earlier step failed.
  if (::close(fd) != 0 && failedStep == nullptr) {
    failedStep = "cannot close";
    error = errno;
  }
  // Both names lie in the same folder, so rename swaps the file in one step and a reader opening
  // the path finds either the old file or the new one.
  if (failedStep == nullptr && ::rename(temporary.c_str(), path.c_str()) != 0) {
    failedStep = "cannot replace the file";
    error = errno;
  }
  if (failedStep != nullptr) {
    ::unlink(temporary.c_str());
    LogFailure("WriteAtomic", path, failedStep, error);
    return false;
  }

  // Make the rename itself durable; the data is already safe, so this is best effort.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  PersistentStorage::Flush();
  return true;
}

bool Files::WriteAtomic(const std::filesystem::path& path, std::string_view text) {
  return WriteAtomic(path, std::as_bytes(std::span<const char>(text.data(), text.size())));
}

std::optional<std::string> Files::Read(const std::filesystem::path& path, std::size_t limit,
                                       std::string& fault) {
  fault.clear();
  // Without blocking: a FIFO named as a file must not stop the program until a writer
  // comes. Anything but a regular file is refused once opened.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // A missing file leaves the fault empty, which is how callers tell absence from a real
    // failure.
    if (errno != ENOENT) fault = "cannot open: " + ErrorText(errno);
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    fault = S_ISDIR(info.st_mode) ? "is a folder, not a file" : "is not a regular file";
    return std::nullopt;
  }
  // Refuses an oversized file before any of it is read or memory is reserved for it.
  if (static_cast<unsigned long long>(info.st_size) > limit) {
    ::close(fd);
    fault = "is larger than " + std::to_string(limit) + " bytes";
    return std::nullopt;
  }
  std::string content;
  content.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[65536];
  // Reads until the end, not up to the measured size. With a limit of 100, a file measured at 90
  // bytes that grows to 120 passes the check above but is refused in this loop.
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      fault = "cannot read: " + ErrorText(errno);
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    // The file may grow while it is read.
    if (content.size() + static_cast<std::size_t>(got) > limit) {
      ::close(fd);
      fault = "is larger than " + std::to_string(limit) + " bytes";
      return std::nullopt;
    }
    content.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  return content;
}

std::optional<std::string> Files::ReadAll(const std::filesystem::path& path, std::size_t limit) {
  std::string fault;
  std::optional<std::string> content = Read(path, limit, fault);
  // An empty fault with no content means the file does not exist, and that is not logged.
  if (!fault.empty()) Debug::LogError("[Files.ReadAll] " + path.string() + ": " + fault);
  return content;
}

bool Files::EnsureDirectory(const std::filesystem::path& path) {
  if (path.empty()) return true;  // the working folder
  std::error_code error;
  std::filesystem::create_directories(path, error);
  std::error_code ignored;
  // The outcome is judged by whether the folder is there, since create_directories also returns
  // false when it already existed. The separate error code keeps the original cause for the
  // message.
  if (std::filesystem::is_directory(path, ignored)) return true;
  // Gives the message a cause when creation reported none and yet the path is not a folder.
  if (!error) error = std::make_error_code(std::errc::not_a_directory);
  Debug::LogError("[Files.EnsureDirectory] " + path.string() +
                  ": cannot create the folder: " + error.message());
  return false;
}

}  // namespace Engine
