// The analytics facade against the recorded services: each event's calls and parameters
// as golden JSON lines, the gate of the social platform, the formats, the one-time flags
// and Init.

#include "framework/core/analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/core/application.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/services/services.h"
#include "framework/core/user.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Quillfen::Core {
namespace {

using Json = nlohmann::ordered_json;

class AnalyticsTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _dir = Testing::FreshFolder("runner-analytics");
    Engine::Paths::SetPersistentDataPath(_dir);
    Engine::PlayerPrefs::Reload();
    User::ResetForTests();
    Engine::Services::Reset(recorder);
    Engine::Time::SetRealtimeSource([this] { return now; });
    Analytics::Reset();
  }
  void TearDown() override {
    Analytics::Reset();
    Engine::Services::Reset();
    Engine::Time::SetRealtimeSource({});
    User::ResetForTests();
    Engine::Paths::SetPersistentDataPath({});
    Engine::PlayerPrefs::Reload();
    EngineTest::TearDown();
    std::filesystem::remove_all(_dir);
  }
  static void OpenGate() { Engine::Services::SocialPlatform().Init(); }
  // The recorded calls from `from` on, without their stamps.
  std::vector<Json> Calls(std::size_t from = 0) const {
    std::vector<Json> calls;
    for (std::size_t i = from; i < recorder->lines.size(); ++i) {
      Json j = Json::parse(recorder->lines[i]);
      j.erase("frame");
      j.erase("time");
      calls.push_back(std::move(j));
    }
    return calls;
  }
  // The calls as compact JSON text, one per line.
  std::string Text(std::size_t from = 0) const {
    std::string out;
    for (const Json& j : Calls(from))
      out += j.dump() + "\n";
    return out;
  }

  std::shared_ptr<Engine::MemoryRecorder> recorder = std::make_shared<Engine::MemoryRecorder>();
  double now = 0;
  std::filesystem::path _dir;
};

TEST_F(AnalyticsTest, InitStartsTheServiceSendsFirstOpenOnceAndFilesTheVersion) {
  Analytics::Init();
  const std::string version(Engine::Application::Version());
  EXPECT_EQ(Text(),
            R"({"service":"gameAnalytics","call":"configureBuild","build":")" + version + "\"}\n" +
                R"({"service":"gameAnalytics","call":"initialize"})" "\n"
                R"({"service":"gameAnalytics","call":"design","eventId":"Tutorial:Firstopen:Start"})" "\n"
                R"({"service":"gameAnalytics","call":"customDimension01","value":"NEW"})" "\n");
  EXPECT_EQ(Engine::PlayerPrefs::GetString("C_V"), version);

  // The flags are on disk at once: a game killed now still knows them.
  Engine::PlayerPrefs::Reload();
  EXPECT_EQ(Engine::PlayerPrefs::GetInt("Firstopen"), 1);
  const std::size_t second = recorder->lines.size();
  Analytics::Init();
  EXPECT_EQ(Text(second).find("Firstopen"), std::string::npos);  // once
  EXPECT_NE(Text(second).find(R"("value":"NEW")"), std::string::npos);

  // A player who updated from an earlier version is OLD, and the stored version stays.
  Engine::PlayerPrefs::SetString("C_V", "0.9.0");
  const std::size_t third = recorder->lines.size();
  Analytics::Init();
  EXPECT_NE(Text(third).find(R"("value":"OLD")"), std::string::npos);
  EXPECT_EQ(Engine::PlayerPrefs::GetString("C_V"), "0.9.0");
}

}  // namespace
}  // namespace Quillfen::Core
