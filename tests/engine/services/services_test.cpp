// The embedded outside services: one JSON line per call in call order, stamped with the
// frame and game time; the file recorder's background writer; the ad timers.

#include "engine/services/services.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/json.h"
#include "engine/core/time.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Engine {
namespace {

class ServicesTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Members are built before SetUp runs, so the recorder already exists here. The fixture keeps
    // its own share of it, which lets tests read the lines after the calls.
    Services::Reset(recorder);
  }
  void TearDown() override {
    Services::Reset();
    // A test's clock may capture one of its local variables by reference, so it must not stay
    // installed once the test body has ended.
    Time::SetRealtimeSource({});
    EngineTest::TearDown();
  }
  std::shared_ptr<MemoryRecorder> recorder = std::make_shared<MemoryRecorder>();
};

std::string ReadAll(const std::filesystem::path& p) {
  // Binary mode keeps line endings untranslated, so comparing two results compares the files' real
  // bytes.
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST_F(ServicesTest, EachCallIsOneLineInCallOrderStampedWithFrameAndGameTime) {
  Frames(3);
  Services::GameAnalytics().AddProgressionEvent(ProgressionStatus::Start, "level_7", "", {});
  // One parameter of each kind: text that looks like a number must stay quoted with its zeros,
  // 12.5 keeps its fraction, and the integer 30 gets no decimal point. The note needs a quote, a
  // newline and a control character escaped.
  const ServiceParameter params[] = {{"level_name", std::string("007")},
                                     {"timespent", 12.5},
                                     {"count", 30LL},
                                     {"note", std::string("a \"quoted\"\n\x01 line")}};
  Services::AppAnalytics().LogEvent("level_start", params);
  Services::SocialPlatform().LogAppEvent("AdImpression_30", 30);
  Services::GameAnalytics().AddAdEvent(AdAction::FailedShow, AdType::Banner, "ironsource", "",
                                       AdError::NoFill, {});
  ASSERT_EQ(recorder->lines.size(), 4u);
  // The empty second progression part is left out of the line, whereas the ad event below keeps
  // its empty placement as "".
  EXPECT_EQ(recorder->lines[0],
            R"({"frame":3,"time":0.05,"service":"gameAnalytics","call":"progression",)"
            R"("status":"Start","progression01":"level_7"})");
  EXPECT_EQ(recorder->lines[1],
            R"({"frame":3,"time":0.05,"service":"appAnalytics","call":"logEvent","name":"level_start",)"
            R"("parameters":{"level_name":"007","timespent":12.5,"count":30,)"
            R"("note":"a \"quoted\"\n\u0001 line"}})");
  EXPECT_EQ(recorder->lines[2],
            R"({"frame":3,"time":0.05,"service":"socialPlatform","call":"logAppEvent",)"
            R"("name":"AdImpression_30","valueToSum":30})");
  EXPECT_EQ(recorder->lines[3],
            R"({"frame":3,"time":0.05,"service":"gameAnalytics","call":"ad","action":"FailedShow",)"
            R"("type":"Banner","sdk":"ironsource","placement":"","error":"NoFill"})");
  for (const auto& line : recorder->lines)
    EXPECT_FALSE(Engine::Json::parse(line, nullptr, false).is_discarded()) << line;
}

// Text is escaped as JSON wants wherever the character stands, and reads back the same.
TEST_F(ServicesTest, TextIsEscapedAtTheStartInTheMiddleAndAtTheEnd) {
  const struct {
    std::string text, quoted;
  } cases[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"\"at the start", R"("\"at the start")"},
      {"at the end\\", R"("at the end\\")"},
      {"a\tb\rc\nd", R"("a\tb\rc\nd")"},
      {"\x01\x1f", R"("\u0001\u001f")"},
      {"\"\"", R"("\"\"")"},
      {"caf\xC3\xA9 \x7f", "\"caf\xC3\xA9 \x7f\""},  // UTF-8 and DEL stay as they are
  };
  for (const auto& c : cases) {
    recorder->lines.clear();
    Services::SocialPlatform().LogAppEvent(c.text, 1);
    ASSERT_EQ(recorder->lines.size(), 1u);
    const std::string& line = recorder->lines[0];
    // The colon and comma around the expected text pin down the whole value, so a stray character
    // at either end fails. The comma is there because valueToSum follows the name.
    EXPECT_NE(line.find(":" + c.quoted + ","), std::string::npos) << line;
    const auto read = Engine::Json::parse(line, nullptr, false);
    ASSERT_FALSE(read.is_discarded()) << line;
    EXPECT_EQ(read["name"], c.text) << line;
  }
}

TEST_F(ServicesTest, TheSocialPlatformIsInitialisedOnlyOnceAskedTo) {
  EXPECT_FALSE(Services::SocialPlatform().IsInitialized());
  Services::SocialPlatform().Init();
  EXPECT_TRUE(Services::SocialPlatform().IsInitialized());
  // A reset forgets the initialisation even though the same recorder is passed again.
  Services::Reset(recorder);
  EXPECT_FALSE(Services::SocialPlatform().IsInitialized());
}

TEST_F(ServicesTest, AdTimersCountRealTimeWithoutThePausedStretch) {
  double now = 10;
  // The clock reads now by reference, so each assignment below moves real time without running a
  // frame.
  Time::SetRealtimeSource([&now] { return now; });
  auto& ga = Services::GameAnalytics();
  // Stopping a timer that was never started gives 0 rather than failing.
  EXPECT_EQ(ga.StopTimer("never"), 0);
  ga.StartTimer("rv");
  now = 11.5;
  ga.PauseTimer("rv");
  now = 20;  // paused: not counted
  ga.ResumeTimer("rv");
  now = 20.25;
  // In milliseconds: 1.5 s from 10 to 11.5, plus 0.25 s from 20 to 20.25, makes 1750. The 8.5 s
  // between pause and resume are left out.
  EXPECT_EQ(ga.StopTimer("rv"), 1750);
  EXPECT_EQ(ga.StopTimer("rv"), 0);  // a stopped timer is gone
}

TEST_F(ServicesTest, TheFileRecorderWritesEveryLineWholeAndTheSameBytesEachRun) {
  const std::filesystem::path dir = Testing::FreshFolder("runner-services");
  const auto run = [&](const std::filesystem::path& file) {
    // Both runs must start from the same frame and time, or the stamps in the second file would
    // differ from the first.
    Runtime::Reset();
    auto fileRecorder = std::make_shared<FileRecorder>(file);
    // A failed ASSERT inside the lambda ends only this run, not the whole test.
    ASSERT_TRUE(fileRecorder->IsOpen());
    Services::Reset(fileRecorder);
    for (int frame = 0; frame < 20; ++frame) {
      // Enough lines to hand several full buffers to the writer on the way.
      for (int i = 0; i < 500; ++i)
        Services::GameAnalytics().AddDesignEvent("Tutorial:Level0" + std::to_string(i % 7) +
                                                 ":Start");
      Frames(1);
    }
    Services::Reset();  // the last holder: the file is finished
  };
  // The local fileRecorder also shares ownership until run returns, so the files are read only
  // after both calls are over.
  run(dir / "a.jsonl");
  run(dir / "b.jsonl");
  const std::string a = ReadAll(dir / "a.jsonl");
  EXPECT_EQ(a, ReadAll(dir / "b.jsonl"));
  std::istringstream lines(a);
  int count = 0;
  // The count rises only after a line has parsed, so a line cut in two or run into another shows
  // up either here or in the total of 10000 below.
  for (std::string line; std::getline(lines, line); ++count)
    ASSERT_FALSE(Engine::Json::parse(line, nullptr, false).is_discarded()) << line;
  EXPECT_EQ(count, 20 * 500);
  std::filesystem::remove_all(dir);
}

TEST_F(ServicesTest, AFileThatCannotBeMadeIsReportedAndRecordsNothing) {
  // The parent folder does not exist, so opening fails. The constructor must report that through
  // IsOpen and an error naming the path, not by throwing.
  FileRecorder bad("/nonexistent-folder/analytics.jsonl");
  EXPECT_FALSE(bad.IsOpen());
  EXPECT_TRUE(Logged(LogType::Error, "/nonexistent-folder/analytics.jsonl"));
  bad.Write("{}");  // harmless
}

}  // namespace
}  // namespace Engine
