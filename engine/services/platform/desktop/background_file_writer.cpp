/*
 * Callers add lines to _pending, and one writer thread swaps them into _writing and writes them
 * with the lock released, so an Append need not wait for the disk. Failures travel back through
 * _failed, which the caller's side logs once per opened file.
 */
#include "engine/services/background_file_writer.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/log.h"

namespace Engine {

// A writer thread hands the lines to the file.
void BackgroundFileWriter::Begin() {
  _stop = false;
  _requested = _done = 0;
  _pending.clear();
  _pending.reserve(kHandOver * 2);
  _thread = std::thread([this] { Run(); });
}

void BackgroundFileWriter::Append(std::string_view line) {
  if (!_file) return;
  bool handOver = false;
  {
    std::lock_guard lock(_mutex);
    _pending.append(line);
    _pending.push_back('\n');
    handOver = _pending.size() >= kHandOver;
  }
  if (handOver) _wake.notify_one();
  ReportFailure();
}

void BackgroundFileWriter::ReportFailure() {
  bool failed = false;
  {
    std::lock_guard lock(_mutex);
    failed = _failed && !_reported;
    _reported = _reported || _failed;
  }
  if (failed)
    Debug::LogError(fmt::format("[BackgroundFileWriter - Append] cannot write {}", _path.string()));
}

void BackgroundFileWriter::Flush() {
  if (!_file) return;
  std::unique_lock lock(_mutex);
  // With _requested at 2 this call takes ticket 3 and sleeps until _done reaches 3.
  const std::size_t ticket = ++_requested;
  _wake.notify_one();
  _written.wait(lock, [&] { return _done >= ticket; });
  lock.unlock();
  ReportFailure();
}

void BackgroundFileWriter::Close() {
  if (!_file) return;
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wake.notify_one();
  // The thread must end before fclose, since WriteOut still uses _file for the last lines.
  if (_thread.joinable()) _thread.join();
  ReportFailure();
  std::fclose(_file);
  _file = nullptr;
}

void BackgroundFileWriter::Run() {
  std::unique_lock lock(_mutex);
  while (true) {
    // Lines that trickle in are written a few times a second, not one by one.
    _wake.wait_for(lock, std::chrono::milliseconds(200), [&] {
      return _stop || _requested > _done || _pending.size() >= kHandOver;
    });
    const bool stopping = _stop;
    // Read under the same lock as the swap, so every line appended before that request is in this
    // batch; a request arriving during the write waits for the next round.
    const std::size_t ticket = _requested;
    _writing.swap(_pending);
    lock.unlock();
    const bool ok = WriteOut();
    lock.lock();
    _failed = _failed || !ok;
    _done = ticket;
    _written.notify_all();
    if (stopping && _pending.empty()) return;
  }
}

bool BackgroundFileWriter::WriteOut() {
  if (_writing.empty()) return true;
  const bool ok = std::fwrite(_writing.data(), 1, _writing.size(), _file) == _writing.size() &&
                  std::fflush(_file) == 0;
  _writing.clear();
  return ok;
}

}  // namespace Engine
