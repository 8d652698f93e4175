#pragma once
// A text file that grows by whole lines without making the caller wait for the disk:
// Append copies the line into a buffer, and a writer thread hands full buffers to the
// file. Close writes what is left and ends the thread. In a browser (no threads) the
// file is in memory already: each line goes straight in, and the browser's storage
// takes a copy soon after. Opening is the same everywhere; the rest is each platform's
// (platform/desktop, platform/web). Nothing else knows how lines reach the file.

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace Engine {

class BackgroundFileWriter {
 public:
  BackgroundFileWriter() = default;
  BackgroundFileWriter(const BackgroundFileWriter&) = delete;
  BackgroundFileWriter& operator=(const BackgroundFileWriter&) = delete;
  ~BackgroundFileWriter() { Close(); }

  // Starts the file afresh (empty); false, with an error logged, when it cannot be made.
  bool Open(const std::filesystem::path& file);
  bool IsOpen() const { return _file != nullptr; }
  // Adds `line` and a line break; nothing when the file is not open.
  void Append(std::string_view line);
  // Returns once everything appended so far is in the file.
  void Flush();
  // Writes the rest and closes the file.
  void Close();

 private:
  // The platform's start, once the file is made.
  void Begin();
  // Logs a failed write once, on the caller's (main) thread.
  void ReportFailure();

  std::FILE* _file = nullptr;
  std::filesystem::path _path;
  bool _failed = false;    // a write failed (set by the writer thread, under _mutex)
  bool _reported = false;  // and that was logged
#ifndef __EMSCRIPTEN__
  void Run();
  // Writes `_writing` to the file on the writer thread; false when the disk refused it.
  bool WriteOut();

  // A buffer this large is handed over at once; smaller ones wait for the writer's tick.
  static constexpr std::size_t kHandOver = 64 * 1024;

  std::mutex _mutex;
  std::condition_variable _wake, _written;
  std::string _pending;  // filled by Append, under _mutex
  std::string _writing;  // owned by the writer while it writes
  std::size_t _requested = 0, _done = 0;  // flush requests and flushes finished
  bool _stop = false;
  std::thread _thread;
#endif
};

}  // namespace Engine
