#pragma once
// The engine's log. Every message that passes the level filter is written to the
// sinks (standard error, and the log file once one is set) and handed to every
// listener. Callers are on the main thread; a worker thread may log too, so the
// sinks and the listener list are guarded.

#include <exception>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace Engine {

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug {
 public:
  // Called for every message that passes the filter; errors and exceptions carry a
  // stack trace, warnings and plain messages an empty one.
  using LogListener =
      std::function<void(const std::string& text, const std::string& stackTrace, LogType type)>;

  // Messages.
  static void Log(std::string_view message);
  static void LogWarning(std::string_view message);
  static void LogError(std::string_view message);
  // Logs "<exception type>: <what()>" with the stack at the point of the call.
  static void LogException(const std::exception& exception);
  static void LogException(std::string_view message, std::string_view stackTrace);

  // Filter: messages less severe than this are dropped before the sinks and the
  // listeners. Exception, Error and Assert rank highest, then Warning, then Log.
  static void SetFilterLogType(LogType type);
  static LogType FilterLogType();
  // Whether a message of `type` passes the current filter.
  static bool IsLogTypeAllowed(LogType type);

  // Listeners. Returns an id for RemoveListener. A listener added while a message is
  // being dispatched hears the next one; one removed during a dispatch hears no more.
  // A message logged from inside a listener is dispatched one level deep; deeper ones
  // reach the sinks only.
  static int AddListener(LogListener listener);
  static void RemoveListener(int id);

  // Sinks. SetLogFile appends to `path` (flushed per message); an empty path closes it.
  static void SetLogFile(const std::filesystem::path& path);
  static void SetEchoToStderr(bool echo);
  static bool EchoToStderr();

  // The calling thread's stack, one frame per line, without this function's frame
  // and `skip` more; empty where no trace is available.
  static std::string StackTrace(int skip = 0);

  // The label a message of `type` is prefixed with in the sinks ("Error", "Warning", ...).
  static std::string_view TypeName(LogType type);

 private:
  static void Write(LogType type, std::string_view text, std::string_view stackTrace);
};

}  // namespace Engine
