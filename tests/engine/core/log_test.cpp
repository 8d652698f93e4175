/*
 * Exercises the process-wide log through its three outputs: registered listeners, an optional log
 * file and stderr. The fixture registers a listener that copies what it hears into a list, so a
 * test logs something and then compares that list, the file's text or the captured stderr. Filter,
 * file, echo switch and listeners outlive a single test, so teardown resets them. The later tests
 * cover what happens during a dispatch: listeners that add, remove, log or throw, and two threads
 * logging at once.
 */
#include "engine/core/log.h"
#include "tests/support/process.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

namespace Engine {
namespace {

// Owns copies of the strings, because a listener receives them only by reference.
struct Message {
  std::string text;
  std::string stackTrace;
  LogType type;
};

// Silences stderr, records what listeners hear, and puts the log back as it was.
class DebugTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetEchoToStderr(false);
    // Registered before any listener a test adds, so it is first in the dispatch order. The lambda
    // captures the fixture, which is why teardown has to remove it.
    _listener =
        Debug::AddListener([this](const std::string& text, const std::string& trace, LogType type) {
          std::lock_guard lock(_heardMutex);  // the worker-thread test logs from two threads
          heard.push_back({text, trace, type});
        });
  }
  void TearDown() override {
    Debug::RemoveListener(_listener);
    // These listeners capture locals of the test body by reference, and those are gone by now; one
    // left registered would touch dead variables at the next message. Ids the test already removed
    // do no harm here.
    for (int id : extraListeners)
      Debug::RemoveListener(id);
    // An empty path closes the current log file.
    Debug::SetLogFile({});
    Debug::SetFilterLogType(LogType::Log);
    Debug::SetEchoToStderr(true);
  }

  // Gives a path in a fresh folder and remembers it in logFile, so a test can read the log back
  // without keeping the path itself. The file itself is not created here.
  std::filesystem::path TempLogFile() {
    logFile = std::filesystem::path(Testing::FreshFolder("log")) / "runner.log";
    return logFile;
  }

  // A file that cannot be opened reads as an empty string. A check that some text is absent
  // therefore needs a second check beside it that other text is present.
  static std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

  // Splits at newlines and drops them. A final newline adds no empty entry: "a\nb\n" gives two
  // lines, not three.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream stream(text);
    for (std::string line; std::getline(stream, line);)
      lines.push_back(line);
    return lines;
  }

  // Written under _heardMutex but read by the tests without it, which is sound only once every
  // logging thread has been joined.
  std::vector<Message> heard;
  std::vector<int> extraListeners;
  std::filesystem::path logFile;

 private:
  int _listener = 0;
  std::mutex _heardMutex;
};

// Plain logs and warnings carry an empty stack trace and errors get one filled in. LogException
// passes on the trace it is given, or fills one in when handed an exception object.
TEST_F(DebugTest, ListenersHearTextTypeAndStackTrace) {
  Debug::Log("plain");
  Debug::LogWarning("[Stage - Init] player 이 널입니다.");
  Debug::LogError("broken");
  Debug::LogException("[App] boom", "at Frame()\nat Main()");
  Debug::LogException(std::runtime_error("bad state"));

  // An assertion rather than an expectation, since the indexing below would run past the end of a
  // shorter list.
  ASSERT_EQ(heard.size(), 5u);
  EXPECT_EQ(heard[0].text, "plain");
  EXPECT_EQ(heard[0].type, LogType::Log);
  EXPECT_EQ(heard[0].stackTrace, "");
  EXPECT_EQ(heard[1].text, "[Stage - Init] player 이 널입니다.");
  EXPECT_EQ(heard[1].type, LogType::Warning);
  EXPECT_EQ(heard[1].stackTrace, "");
  EXPECT_EQ(heard[2].text, "broken");
  EXPECT_EQ(heard[2].type, LogType::Error);
  EXPECT_FALSE(heard[2].stackTrace.empty());
  EXPECT_EQ(heard[3].text, "[App] boom");
  EXPECT_EQ(heard[3].type, LogType::Exception);
  EXPECT_EQ(heard[3].stackTrace, "at Frame()\nat Main()");
  EXPECT_EQ(heard[4].type, LogType::Exception);
  EXPECT_NE(heard[4].text.find("runtime_error"), std::string::npos) << heard[4].text;
  EXPECT_NE(heard[4].text.find("bad state"), std::string::npos) << heard[4].text;
  EXPECT_FALSE(heard[4].stackTrace.empty());
}

TEST_F(DebugTest, FilterDropsLessSevereMessages) {
  struct Case {
    LogType filter;
    LogType type;
    bool passes;
  };
  // Log ranks below Warning and Warning below the rest, but Error, Assert and Exception are not
  // ranked strictly: filter Error passes Exception, and filter Exception still passes Error.
  const Case cases[] = {
      {LogType::Log, LogType::Log, true},
      {LogType::Log, LogType::Warning, true},
      {LogType::Log, LogType::Error, true},
      {LogType::Warning, LogType::Log, false},
      {LogType::Warning, LogType::Warning, true},
      {LogType::Warning, LogType::Exception, true},
      {LogType::Error, LogType::Log, false},
      {LogType::Error, LogType::Warning, false},
      {LogType::Error, LogType::Error, true},
      {LogType::Error, LogType::Assert, true},
      {LogType::Error, LogType::Exception, true},
      {LogType::Assert, LogType::Warning, false},
      {LogType::Exception, LogType::Warning, false},
      {LogType::Exception, LogType::Error, true},
  };
  for (const Case& c : cases) {
    Debug::SetFilterLogType(c.filter);
    EXPECT_EQ(Debug::IsLogTypeAllowed(c.type), c.passes)
        << "filter " << Debug::TypeName(c.filter) << ", message " << Debug::TypeName(c.type);
  }

  // A filtered message reaches neither the listeners nor the file.
  Debug::SetLogFile(TempLogFile());
  // The loop left the filter at Exception, the value of its last row, so it is set again. The loop
  // only asked whether types pass and logged nothing, so heard is still empty here.
  Debug::SetFilterLogType(LogType::Error);
  EXPECT_EQ(Debug::FilterLogType(), LogType::Error);
  Debug::Log("dropped log");
  Debug::LogWarning("dropped warning");
  Debug::LogError("kept error");
  Debug::LogException("kept exception", "trace");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].text, "kept error");
  EXPECT_EQ(heard[1].text, "kept exception");
  const std::string file = ReadFile(logFile);
  EXPECT_EQ(file.find("dropped"), std::string::npos) << file;
  EXPECT_NE(file.find("Error: kept error"), std::string::npos) << file;
}

TEST_F(DebugTest, RemovedListenerHearsNoMore) {
  int calls = 0;
  const int id =
      Debug::AddListener([&](const std::string&, const std::string&, LogType) { ++calls; });
  Debug::Log("one");
  Debug::RemoveListener(id);
  Debug::Log("two");
  EXPECT_EQ(calls, 1);
  // The fixture's listener heard both messages, so the single call above comes from the removal
  // and not from a lost message.
  EXPECT_EQ(heard.size(), 2u);
  Debug::RemoveListener(id);  // a second removal is harmless
  Debug::RemoveListener(-5);
}

TEST_F(DebugTest, ListenersMayAddAndRemoveListenersDuringDispatch) {
  int laterCalls = 0, addedCalls = 0, selfCalls = 0;
  // Declared ahead of the lambdas and captured by reference: each id is known only after
  // AddListener returns, yet a listener registered earlier, or the listener itself, needs it at
  // dispatch time.
  int laterId = 0, selfId = 0;
  // The first listener removes the one after it, itself-removing one removes itself,
  // and another adds a new listener; the dispatch must survive all of it.
  extraListeners.push_back(Debug::AddListener(
      [&](const std::string&, const std::string&, LogType) { Debug::RemoveListener(laterId); }));
  laterId =
      Debug::AddListener([&](const std::string&, const std::string&, LogType) { ++laterCalls; });
  selfId = Debug::AddListener([&](const std::string&, const std::string&, LogType) {
    ++selfCalls;
    Debug::RemoveListener(selfId);
  });
  extraListeners.push_back(Debug::AddListener([&](const std::string&, const std::string&, LogType) {
    // The size is 2 only until the new listener is pushed. The first message raises it to 3, so
    // the second message adds nothing more.
    if (addedCalls == 0 && extraListeners.size() == 2) {
      extraListeners.push_back(Debug::AddListener(
          [&](const std::string&, const std::string&, LogType) { ++addedCalls; }));
    }
  }));

  Debug::Log("first");
  EXPECT_EQ(laterCalls, 0);  // removed before its turn
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(addedCalls, 0);  // added during the dispatch: hears the next message
  Debug::Log("second");
  EXPECT_EQ(laterCalls, 0);
  EXPECT_EQ(selfCalls, 1);
  EXPECT_EQ(addedCalls, 1);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(DebugTest, ListenerThatLogsDoesNotRecurseForever) {
  int calls = 0;
  extraListeners.push_back(
      Debug::AddListener([&](const std::string& text, const std::string&, LogType) {
        ++calls;
        // Logs from inside a dispatch, so this call nests within the one that is still running.
        Debug::LogError("echo of " + text);
      }));
  Debug::SetLogFile(TempLogFile());
  Debug::Log("start");

  // The message and its first echo are dispatched; the echo of the echo is written only.
  EXPECT_EQ(calls, 2);
  // The fixture's listener comes first, so it records "start" before the echoing listener logs its
  // reply.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].text, "start");
  EXPECT_EQ(heard[1].text, "echo of start");
  const std::string file = ReadFile(logFile);
  EXPECT_NE(file.find("Error: echo of echo of start"), std::string::npos) << file;
  EXPECT_EQ(file.find("echo of echo of echo"), std::string::npos) << file;

  // The depth is restored afterwards: the next message is dispatched as before.
  Debug::Log("again");
  // "again" causes two more calls, itself and its first echo: 2 + 2 = 4.
  EXPECT_EQ(calls, 4);
}

TEST_F(DebugTest, ThrowingListenerDoesNotStopTheOthers) {
  // Registered ahead of the counting listener, so a count of 1 shows that the dispatch went on
  // past the exception.
  extraListeners.push_back(Debug::AddListener([](const std::string&, const std::string&, LogType) {
    throw std::runtime_error("listener failure");
  }));
  int after = 0;
  extraListeners.push_back(
      Debug::AddListener([&](const std::string&, const std::string&, LogType) { ++after; }));
  EXPECT_NO_THROW(Debug::Log("message"));
  EXPECT_EQ(after, 1);
}

TEST_F(DebugTest, LogFileAppendsFlushedLinesUntilClosed) {
  const std::filesystem::path path = TempLogFile();
  {
    // The inner block closes this stream, so the old line is on disk before the log opens the same
    // file.
    std::ofstream old(path);
    old << "earlier run\n";
  }
  Debug::SetLogFile(path);
  Debug::Log("hello");
  // Flushed per message: readable while the file is still open.
  EXPECT_EQ(ReadFile(path), "earlier run\nLog: hello\n");
  Debug::LogWarning("careful");
  Debug::LogException("[X] failed", "frame one\nframe two\n");
  Debug::SetLogFile({});
  Debug::Log("not written");

  const std::vector<std::string> lines = Lines(ReadFile(path));
  // Each stack trace line is indented by two spaces, and the trace's final newline adds no blank
  // line.
  const std::vector<std::string> expected = {"earlier run",      "Log: hello",
                                             "Warning: careful", "Exception: [X] failed",
                                             "  frame one",      "  frame two"};
  EXPECT_EQ(lines, expected);
}

TEST_F(DebugTest, UnopenableLogFileIsReported) {
  // The parent folder does not exist, so the file cannot be created. The failure is reported
  // through the log itself, and later messages still go through.
  Debug::SetLogFile("/nonexistent-folder-for-runner-tests/run.log");
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].type, LogType::Error);
  EXPECT_NE(heard[0].text.find("[Debug.SetLogFile]"), std::string::npos);
  EXPECT_NE(heard[0].text.find("/nonexistent-folder-for-runner-tests/run.log"), std::string::npos);
  EXPECT_NO_THROW(Debug::Log("still fine"));
}

TEST_F(DebugTest, StderrEchoIsOneLinePrefixedByLevel) {
  Debug::SetEchoToStderr(true);
  ::testing::internal::CaptureStderr();
  Debug::LogWarning("low fuel");
  Debug::LogError("engine out");
  // Switched off while the capture is still running; otherwise "silenced" could not show up in the
  // captured text even if the switch had no effect.
  Debug::SetEchoToStderr(false);
  Debug::Log("silenced");
  const std::string captured = ::testing::internal::GetCapturedStderr();
  // The error has a stack trace, but the echo leaves it out.
  EXPECT_EQ(captured, "Warning: low fuel\nError: engine out\n");
}

TEST_F(DebugTest, WorkerThreadAndMainThreadWriteWholeLines) {
  Debug::SetLogFile(TempLogFile());
  constexpr int COUNT = 500;
  std::thread worker([] {
    for (int i = 0; i < COUNT; ++i)
      Debug::LogWarning("worker message " + std::to_string(i));
  });
  for (int i = 0; i < COUNT; ++i)
    Debug::Log("main message " + std::to_string(i));
  // The join must come before the file is closed and before heard is read: it ensures that the
  // worker's messages are all in and that nobody is still writing.
  worker.join();
  Debug::SetLogFile({});

  int workerLines = 0, mainLines = 0;
  for (const std::string& line : Lines(ReadFile(logFile))) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Neither level used here has a stack trace, so any other line is a broken one.
    if (line.rfind("Warning: worker message ", 0) == 0) {
      ++workerLines;
    } else if (line.rfind("Log: main message ", 0) == 0) {
      ++mainLines;
    } else {
      ADD_FAILURE() << "torn line: " << line;
    }
  }
  EXPECT_EQ(workerLines, COUNT);
  EXPECT_EQ(mainLines, COUNT);
  EXPECT_EQ(heard.size(), 2u * COUNT);
}

}  // namespace
}  // namespace Engine
