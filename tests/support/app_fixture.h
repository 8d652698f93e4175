#pragma once
// A clean engine with a data folder of its own, the build settings read afresh and the
// application object's statics forgotten; the log filter is put back afterwards.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/time.h"
#include "engine/net/web_request.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/app.h"
#include "framework/core/user.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/process.h"

namespace Testing {

class AppTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const char* name : kDeployVariables) ::unsetenv(name);
    dataDir = FreshFolder("runner-app-test");
    Engine::Paths::SetPersistentDataPath(dataDir);
    Engine::PlayerPrefs::Reload();
    Quillfen::Core::User::ResetForTests();
    Quillfen::BuildTools::BuildSetting::Unload();
    Quillfen::Core::App::ResetStatics();
    Engine::Time::SetRealtimeSource([this] { return realTime; });
  }
  void TearDown() override {
    Engine::Runtime::Reset();
    Engine::WebRequests::Reset();
    Engine::WebRequests::SetCaFile({});
    Engine::Application::ResetQuit();
    Engine::Time::SetRealtimeSource({});
    Engine::Debug::SetFilterLogType(Engine::LogType::Log);
    for (const char* name : kDeployVariables) ::unsetenv(name);
    Quillfen::BuildTools::BuildSetting::SetDevOverride(std::nullopt);
    Quillfen::BuildTools::BuildSetting::Unload();
    Quillfen::Core::App::ResetStatics();
    Quillfen::Core::User::ResetForTests();
    Engine::PlayerPrefs::Reload();
    Engine::Paths::SetPersistentDataPath({});
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
    EngineTest::TearDown();
  }

  // A new application object at the root of the scene; it wakes at once.
  static Quillfen::Core::App* MakeApp(const std::string& name = "App") {
    return Engine::GameObject::Create(name)->AddComponent<Quillfen::Core::App>();
  }

  static constexpr const char* kDeployVariables[] = {"RUNNER_CHAT_TOKEN", "RUNNER_CHAT_CHANNEL",
                                                     "RUNNER_CHAT_API", "RUNNER_ADJUST_SECRET"};
  std::string dataDir;
  double realTime = 0;
};

}  // namespace Testing
