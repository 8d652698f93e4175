/*
 * Filters messages by severity, writes the accepted ones to standard error and an optional file,
 * then hands them to listeners. The public logging calls meet in Write, which finishes the sinks
 * before it calls a listener. One shared state holds the settings, the file and the listener list.
 * Separate mutexes guard file and list, and neither is held while a listener runs, so listeners
 * may log or change the list themselves.
 */
#include "engine/core/log.h"

#include <cxxabi.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <system_error>
#include <typeinfo>
#include <vector>

namespace Engine {
namespace {

// Shared by the list and by the snapshots of running dispatches. The atomic flag lets a removal
// reach a dispatch that already copied the entry.
struct ListenerEntry {
  int id = 0;
  Debug::LogListener listener;
  std::atomic<bool> removed{false};
};

struct LogState {
  // The filter and the echo switch are atomic because they are read without the listener mutex,
  // the filter on every message.
  std::atomic<LogType> filter{LogType::Log};
  std::atomic<bool> echo{true};

  // Held for a whole message, so that its line and its indented trace are not mixed with another
  // thread's.
  std::mutex sinkMutex;
  std::FILE* file = nullptr;

  std::mutex listenerMutex;
  std::vector<std::shared_ptr<ListenerEntry>> listeners;
  // Ids start at 1, which leaves 0 as the answer for a refused empty listener.
  int nextId = 1;
};

// Never destroyed: static destructors elsewhere may still log on the way out.
LogState& State() {
  static LogState* state = new LogState;
  return *state;
}

// How deep this thread is inside listener calls: 0 outside, 1 inside a listener.
thread_local int t_dispatchDepth = 0;
// Write compares with >. A message from outside runs listeners at depth 1; one logged there still
// passes (1 > 1 is false) and runs them at depth 2; one logged from that level stops after the
// sinks. This bounds the recursion of a listener that logs.
constexpr int MAX_DISPATCH_DEPTH = 1;

// The enum's values are not in order of severity (Error is 0, Log is 3), so filtering compares
// these ranks instead.
int Severity(LogType type) {
  switch (type) {
    case LogType::Log:
      return 0;
    case LogType::Warning:
      return 1;
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      return 2;
  }
  return 2;
}

std::string Demangle(const char* name) {
  int status = 0;
  // The result is allocated with malloc, hence the free below. A name that cannot be demangled is
  // returned as it came.
  char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
  if (status != 0 || demangled == nullptr) return name;
  std::string result(demangled);
  std::free(demangled);
  return result;
}

#ifdef __EMSCRIPTEN__
// The browser's own trace of the WebAssembly frames, demangled, innermost first.
[[gnu::noinline]] std::string CaptureStack(int /*skip*/) {
  const int flags = EM_LOG_C_STACK | EM_LOG_DEMANGLE | EM_LOG_NO_PATHS;
  // Called without a buffer, this returns the size needed; the second call fills the buffer, and
  // the resize cuts it at the terminating null.
  const int size = emscripten_get_callstack(flags, nullptr, 0);
  if (size <= 0) return {};
  std::string trace(static_cast<std::size_t>(size), '\0');
  emscripten_get_callstack(flags, trace.data(), size);
  trace.resize(std::char_traits<char>::length(trace.c_str()));
  return trace;
}
#else
// A frame as backtrace_symbols writes it, "module(symbol+offset) [address]", with the
// symbol demangled where there is one.
std::string FormatFrame(std::string_view frame) {
  const std::size_t open = frame.find('(');
  // The search starts at the parenthesis so that a plus in the module's path is not taken for the
  // offset. "app(_Z3foov+0x1c) [0x4f]" becomes "app(foo()+0x1c) [0x4f]"; a frame without a symbol,
  // "app(+0x1c) [0x4f]", stays as it is.
  const std::size_t plus = frame.find('+', open == std::string_view::npos ? 0 : open);
  if (open == std::string_view::npos || plus == std::string_view::npos || plus == open + 1) {
    return std::string(frame);
  }
  const std::string symbol(frame.substr(open + 1, plus - open - 1));
  std::string result(frame.substr(0, open + 1));
  result += Demangle(symbol.c_str());
  result += frame.substr(plus);
  return result;
}

// Kept out of line because the skip count relies on this function having a frame of its own. With
// skip 1 the loop starts at frame 2, past this function and its caller.
[[gnu::noinline]] std::string CaptureStack(int skip) {
  constexpr int MAX_FRAMES = 64;
  void* frames[MAX_FRAMES];
  const int count = backtrace(frames, MAX_FRAMES);
  if (count <= 0) return {};
  char** symbols = backtrace_symbols(frames, count);
  if (symbols == nullptr) return {};
  std::string trace;
  // Frame 0 is this function.
  for (int i = 1 + (skip < 0 ? 0 : skip); i < count; ++i) {
    trace += FormatFrame(symbols[i]);
    trace += '\n';
  }
  // backtrace_symbols returns one allocated block that also holds the strings, so a single free
  // releases everything.
  std::free(symbols);
  return trace;
}
#endif

// Does not consult the filter or call listeners, which lets Write report a failing listener here
// without starting another dispatch.
void WriteSinks(LogType type, std::string_view text, std::string_view stackTrace) {
  LogState& state = State();
  std::string line;
  line.reserve(text.size() + 16);
  line += Debug::TypeName(type);
  line += ": ";
  line += text;
  line += '\n';

  std::lock_guard lock(state.sinkMutex);
  if (state.echo.load()) std::fwrite(line.data(), 1, line.size(), stderr);
  if (state.file != nullptr) {
    std::fwrite(line.data(), 1, line.size(), state.file);
    // The trace goes to the file only, indented under its message.
    std::size_t start = 0;
    while (start < stackTrace.size()) {
      std::size_t end = stackTrace.find('\n', start);
      if (end == std::string_view::npos) end = stackTrace.size();
      if (end > start) {
        std::fputs("  ", state.file);
        std::fwrite(stackTrace.data() + start, 1, end - start, state.file);
        std::fputc('\n', state.file);
      }
      start = end + 1;
    }
    std::fflush(state.file);
  }
}

struct DepthGuard {
  DepthGuard() { ++t_dispatchDepth; }
  ~DepthGuard() { --t_dispatchDepth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

}  // namespace

void Debug::Write(LogType type, std::string_view text, std::string_view stackTrace) {
  if (!IsLogTypeAllowed(type)) return;
  WriteSinks(type, text, stackTrace);
  if (t_dispatchDepth > MAX_DISPATCH_DEPTH) return;

  LogState& state = State();
  std::vector<std::shared_ptr<ListenerEntry>> snapshot;
  {
    std::lock_guard lock(state.listenerMutex);
    if (state.listeners.empty()) return;
    // Copied under the lock and called after its release: AddListener and RemoveListener take this
    // same non-recursive mutex and would deadlock if called from a listener.
    snapshot = state.listeners;
  }
  // The snapshot keeps the dispatch valid while listeners add or remove listeners.
  const std::string textCopy(text);
  const std::string traceCopy(stackTrace);
  DepthGuard depth;
  for (const std::shared_ptr<ListenerEntry>& entry : snapshot) {
    // Checked just before each call, so a listener removed by an earlier one in this dispatch is
    // passed over.
    if (entry->removed.load()) continue;
    try {
      entry->listener(textCopy, traceCopy, type);
    } catch (const std::exception& e) {
      WriteSinks(LogType::Error, std::string("[Debug.Log] a log listener threw: ") + e.what(), {});
    } catch (...) {
      WriteSinks(LogType::Error, "[Debug.Log] a log listener threw", {});
    }
  }
}

void Debug::Log(std::string_view message) {
  Write(LogType::Log, message, {});
}

void Debug::LogWarning(std::string_view message) {
  Write(LogType::Warning, message, {});
}

[[gnu::noinline]] void Debug::LogError(std::string_view message) {
  // Write would drop the message as well, but testing here first saves the cost of walking the
  // stack.
  if (!IsLogTypeAllowed(LogType::Error)) return;
  Write(LogType::Error, message, CaptureStack(1));
}

[[gnu::noinline]] void Debug::LogException(const std::exception& exception) {
  if (!IsLogTypeAllowed(LogType::Exception)) return;
  // Through a reference to a polymorphic type, typeid gives the thrown object's dynamic type, not
  // std::exception.
  std::string text = Demangle(typeid(exception).name());
  text += ": ";
  text += exception.what();
  Write(LogType::Exception, text, CaptureStack(1));
}

void Debug::LogException(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}

void Debug::SetFilterLogType(LogType type) {
  State().filter.store(type);
}

LogType Debug::FilterLogType() {
  return State().filter.load();
}

bool Debug::IsLogTypeAllowed(LogType type) {
  return Severity(type) >= Severity(State().filter.load());
}

int Debug::AddListener(LogListener listener) {
  if (!listener) return 0;
  LogState& state = State();
  auto entry = std::make_shared<ListenerEntry>();
  entry->listener = std::move(listener);
  std::lock_guard lock(state.listenerMutex);
  entry->id = state.nextId++;
  state.listeners.push_back(entry);
  return entry->id;
}

void Debug::RemoveListener(int id) {
  LogState& state = State();
  std::lock_guard lock(state.listenerMutex);
  for (auto it = state.listeners.begin(); it != state.listeners.end(); ++it) {
    if ((*it)->id == id) {
      (*it)->removed.store(true);
      // A running snapshot may still own the entry, which is why the flag is set as well. Erasing
      // invalidates the iterator, so the loop ends here.
      state.listeners.erase(it);
      return;
    }
  }
}

void Debug::SetLogFile(const std::filesystem::path& path) {
  LogState& state = State();
  int error = 0;
  {
    std::lock_guard lock(state.sinkMutex);
    if (state.file != nullptr) {
      std::fclose(state.file);
      state.file = nullptr;
    }
    if (path.empty()) return;
    // Opened for appending, and closed in any program this process executes.
    state.file = std::fopen(path.c_str(), "ae");
    if (state.file == nullptr) error = errno;
  }
  if (error != 0) {
    // Logged after the lock is released, since WriteSinks takes sinkMutex again and would deadlock
    // inside the block above.
    LogError("[Debug.SetLogFile] cannot open " + path.string() + ": " +
             std::error_code(error, std::generic_category()).message());
  }
}

void Debug::SetEchoToStderr(bool echo) {
  State().echo.store(echo);
}

bool Debug::EchoToStderr() {
  return State().echo.load();
}

[[gnu::noinline]] std::string Debug::StackTrace(int skip) {
  // The extra one hides this function's own frame.
  return CaptureStack(skip + 1);
}

std::string_view Debug::TypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "Error";
    case LogType::Assert:
      return "Assert";
    case LogType::Warning:
      return "Warning";
    case LogType::Log:
      return "Log";
    case LogType::Exception:
      return "Exception";
  }
  return "Log";
}

}  // namespace Engine
