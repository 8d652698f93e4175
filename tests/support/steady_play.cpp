#include "tests/support/steady_play.h"

#include <filesystem>

#include "engine/audio/audio_device.h"
#include "engine/core/application.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/core/player_prefs.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "framework/buildtools/build_setting.h"
#include "framework/core/app.h"
#include "framework/core/loader.h"
#include "framework/core/user.h"
#include "game/autoplay/autoplay_input.h"
#include "game/autoplay/autoplay_world.h"
#include "game/common/stage.h"
#include "game/ingame/player/player_controller.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/process.h"

namespace Testing {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr std::size_t kFramesKept = 8;

int GameSceneIndex() {
  const auto& names = Engine::SceneManager::BuildScenes();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == "GameScene") return static_cast<int>(i);
  return -1;
}

// The built-in player, with the allocations of its own work counted.
class CountedPlayer final : public Engine::RuntimeSystem {
 public:
  void PollInput() override {
    const std::size_t before = allocations.load();
    _player.PollInput();
    made += allocations.load() - before;
  }
  std::size_t made = 0;

 private:
  Zephlor::Autoplay::AutoplayInput _player;
};

// The program-long state a run leaves behind, put back as a fresh process has it.
void ForgetRun() {
  Engine::Runtime::Reset();
  Engine::AudioDevice::Close();
  Quillfen::Core::App::ResetStatics();
  Quillfen::Core::Loader::ResetStatics();
  Quillfen::Core::User::ResetForTests();
  Quillfen::BuildTools::BuildSetting::Unload();
  Engine::PlayerPrefs::Reload();
  Engine::Application::ResetQuit();
  Engine::Time::SetRealtimeSource({});
}

}  // namespace

SteadyPlayCount CountSteadyPlayAllocations(int stage, int fromFrame, int untilFrame) {
  SteadyPlayCount count;
  const std::string folder = FreshFolder("steady-play");
  ForgetRun();
  Engine::Application::SetHeadless(true);
  Engine::Paths::SetPersistentDataPath(folder);
  Engine::PlayerPrefs::Reload();
  Engine::AudioDevice::Open(Engine::AudioOutput{});
  Engine::Random::InitState(1);
  Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  Quillfen::Core::User::Init();
  Quillfen::Core::User::SetStage(stage);
  Quillfen::Core::User::Save();
  {
    CountedPlayer player;
    Engine::Runtime::AddSystem(&player);
    const int scene = GameSceneIndex();
    if (scene >= 0 && Engine::SceneManager::LoadSceneNow(scene)) {
      Quillfen::Core::App::CreateIfMissing();
      Engine::Ref<Zephlor::Common::Stage> played;
      Engine::Ref<Zephlor::InGame::Player::PlayerController> runner;
      for (int frame = 0; frame < untilFrame && !Engine::Application::IsQuitRequested();
           ++frame) {
        const bool counting = frame >= fromFrame && played &&
                              played.Get() == Zephlor::Autoplay::AutoplayWorld::LiveStage() &&
                              runner && !runner->IsFinish();
        const std::size_t before = allocations.load();
        const std::size_t objectsBefore = Engine::ObjectRegistry::LiveCount();
        countAllocations = counting;
        Engine::Runtime::Step(kFrameTime);
        countAllocations = false;
        // A frame that built or released a stage is not steady play.
        if (counting && played.Get() == Zephlor::Autoplay::AutoplayWorld::LiveStage()) {
          const std::size_t made = allocations.load() - before;
          // Objects go at the end of the frame that destroys them, so a frame that made
          // one ends with more than it began with.
          const bool madeObjects = Engine::ObjectRegistry::LiveCount() > objectsBefore;
          ++count.framesCounted;
          count.allocations += made;
          if (!madeObjects) {
            ++count.framesMakingNothing;
            count.allocationsMakingNothing += made;
          }
          if (made) ++count.framesAllocating;
          if (made && count.allocatingFrames.size() < kFramesKept)
            count.allocatingFrames.push_back(std::to_string(frame) + (madeObjects ? "+:" : ":") +
                                             std::to_string(made));
        }
        if (frame + 1 == fromFrame) {
          played = Zephlor::Autoplay::AutoplayWorld::LiveStage();
          if (played)
            runner =
                played->GetGameObject()
                    ->GetComponentInChildren<Zephlor::InGame::Player::PlayerController>();
          count.played = played && runner && !runner->IsFinish();
        }
      }
    }
    count.playerAllocations = player.made;
    Engine::Runtime::RemoveSystem(&player);
    ForgetRun();
  }
  Engine::Paths::SetPersistentDataPath({});
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  return count;
}

}  // namespace Testing
