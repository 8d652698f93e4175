/*
 * Plays the game inside the test process, one fixed step at a time, and measures heap allocations
 * per frame. Play sets up the engine, hands each frame to a callback that must run the step
 * itself, and tears everything down again. The counting callbacks set the global countAllocations
 * only around that step and compare the allocations counter before and after it. CountedPlayer is
 * hooked in as a runtime system and tallies the built-in player's share in the same way.
 */
#include "tests/support/steady_play.h"

#include <algorithm>
#include <filesystem>

#include "app/run_setup.h"
#include "engine/anim/particle_system.h"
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
#include "engine/input/input.h"
#include "engine/ui/rect_transform.h"
#include "framework/core/app.h"
#include "framework/core/user.h"
#include "framework/ui/currency_effector.h"
#include "game/autoplay/autoplay_input.h"
#include "game/autoplay/autoplay_world.h"
#include "game/common/stage.h"
#include "game/ingame/player/player_controller.h"
#include "game/ingame/ui/stage_ui.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/process.h"

namespace Testing {
namespace {

constexpr double kFrameTime = 1.0 / 60.0;
// Caps the frame lists of the results; later allocating frames still go into the totals.
constexpr std::size_t kFramesKept = 8;

// Gives -1 when the build has no such scene; Play then runs no frame, and the counts come back
// zero with played or paid false.
int GameSceneIndex() {
  const auto& names = Engine::SceneManager::BuildScenes();
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == "GameScene") return static_cast<int>(i);
  return -1;
}

// The built-in player, with the allocations of its own work counted. Told to leave the
// success panel alone, it stops moving its finger once the panel shows.
class CountedPlayer final : public Engine::RuntimeSystem {
 public:
  void PollInput() override {
    Engine::Vector2 button;
    // lettingGo is never cleared, so from the first sight of the button on the built-in player is
    // not polled again.
    if (leavePanel && !lettingGo && Zephlor::Autoplay::AutoplayWorld::SuccessButton(button))
      lettingGo = true;
    if (lettingGo) {
      // A finger still down stays down: lifting it over the button would tap it.
      Engine::Input::BeginFrame();
      return;
    }
    const std::size_t before = allocations.load();
    _player.PollInput();
    made += allocations.load() - before;
  }
  std::size_t made = 0;
  bool leavePanel = false;
  bool lettingGo = false;

 private:
  Zephlor::Autoplay::AutoplayInput _player;
};

// Plays stage `stage` from the scene's start in a fresh data folder with `player`, calling
// frame(index, step) for each frame, where step() runs it; the engine is reset before
// and after.
template <class Frame>
void Play(int stage, int frames, CountedPlayer& player, Frame&& frame) {
  const std::string folder = FreshFolder("steady-play");
  Runner::ForgetRun();
  Engine::Application::SetHeadless(true);
  // The data path is set before the preferences are reloaded, so they are read from the new folder
  // and not from an earlier run's.
  Engine::Paths::SetPersistentDataPath(folder);
  Engine::PlayerPrefs::Reload();
  Engine::AudioDevice::Open(Engine::AudioOutput{});
  // A fixed seed, and real time taken from the engine's unscaled time instead of the machine's
  // clock, keep a run from depending on when or how fast it is played.
  Engine::Random::InitState(1);
  Engine::Time::SetRealtimeSource([] { return Engine::Time::UnscaledTime(); });
  Quillfen::Core::User::Init();
  // The stage is chosen and saved before the scene is loaded below.
  Quillfen::Core::User::SetStage(stage);
  Quillfen::Core::User::Save();
  Engine::Runtime::AddSystem(&player);
  const int scene = GameSceneIndex();
  if (scene >= 0 && Engine::SceneManager::LoadSceneNow(scene)) {
    Quillfen::Core::App::CreateIfMissing();
    // Ends after `frames` frames, on a quit request, or as soon as the callback returns false.
    for (int i = 0; i < frames && !Engine::Application::IsQuitRequested(); ++i)
      if (!frame(i, [] { Engine::Runtime::Step(kFrameTime); })) break;
  }
  // The player is a local of the caller, so it has to leave the runtime before Play returns.
  Engine::Runtime::RemoveSystem(&player);
  Runner::ForgetRun();
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
}

}  // namespace

// fromFrame must be at least 1, because the stage is picked up at the end of the frame before it.
// With 300 and 900, the stage is taken after frame 299 and at most the 600 frames 300 to 899 are
// counted.
SteadyPlayCount CountSteadyPlayAllocations(int stage, int fromFrame, int untilFrame) {
  SteadyPlayCount count;
  CountedPlayer player;
  Engine::Ref<Zephlor::Common::Stage> played;
  Engine::Ref<Zephlor::InGame::Player::PlayerController> runner;
  Play(stage, untilFrame, player, [&](int frame, auto step) {
    // Judged before the step, so the frame in which the runner reaches the finish is still counted
    // and the next one is not.
    const bool counting = frame >= fromFrame && played &&
                          played.Get() == Zephlor::Autoplay::AutoplayWorld::LiveStage() &&
                          runner && !runner->IsFinish();
    const std::size_t before = allocations.load();
    const std::size_t objectsBefore = Engine::ObjectRegistry::LiveCount();
    countAllocations = counting;
    step();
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
      // Frame 412 with three allocations is listed as "412:3", or "412+:3" when it made objects.
      if (made && count.allocatingFrames.size() < kFramesKept)
        count.allocatingFrames.push_back(std::to_string(frame) + (madeObjects ? "+:" : ":") +
                                         std::to_string(made));
    }
    // Done after the step with counting off, so the lookup is not part of any counted frame.
    if (frame + 1 == fromFrame) {
      played = Zephlor::Autoplay::AutoplayWorld::LiveStage();
      if (played)
        runner = played->GetGameObject()
                     ->GetComponentInChildren<Zephlor::InGame::Player::PlayerController>();
      count.played = played && runner && !runner->IsFinish();
    }
    return true;
  });
  count.playerAllocations = player.made;
  return count;
}

// `then` runs inside the last frame's callback, before Play resets the engine. It is not called
// when the scene fails to load, the game quits early or `frames` is 0.
void PlayStageThen(int stage, int frames, const std::function<void()>& then) {
  CountedPlayer player;
  Play(stage, frames, player, [&](int frame, auto step) {
    step();
    if (frame + 1 == frames) then();
    return true;
  });
}

// Goes through three phases: wait for a live stage, wait for the coin balance to change, then
// count `frames` frames. It stops early when the stage is replaced or released.
SuccessPanelCount CountSuccessPanelAllocations(int stage, int frames) {
  // Long enough for the built-in player to reach the finish of any stage.
  constexpr int kMostFramesToThePanel = 6000;
  SuccessPanelCount count;
  CountedPlayer player;
  player.leavePanel = true;
  Engine::Ref<Zephlor::Common::Stage> played;
  Engine::Ref<Zephlor::InGame::UI::StageUI> ui;
  Engine::Ref<Quillfen::UI::CurrencyEffector> coins;
  std::vector<Engine::Ref<Engine::ParticleSystem>> confetti;
  bool seen = false;
  int coinsBefore = 0, countedFrom = -1;
  Play(stage, kMostFramesToThePanel + frames, player, [&](int frame, auto step) {
    const bool counting = countedFrom >= 0 && frame >= countedFrom;
    const std::size_t before = allocations.load();
    countAllocations = counting;
    step();
    countAllocations = false;
    if (!seen) {
      played = Zephlor::Autoplay::AutoplayWorld::LiveStage();
      if (!played) return true;
      seen = true;
      ui = played->GetGameObject()->GetComponentInChildren<Zephlor::InGame::UI::StageUI>(true);
      coins = played->GetGameObject()->GetComponentInChildren<Quillfen::UI::CurrencyEffector>(true);
      // The balance when the stage is first seen is the baseline; the first change from it is
      // taken as the panel's payment.
      coinsBefore = Quillfen::Core::User::Coin();
    }
    if (played.Get() != Zephlor::Autoplay::AutoplayWorld::LiveStage()) return false;
    const Engine::RectTransform* panel = ui ? ui->SucceedPanel() : nullptr;
    // The confetti is looked up once the panel is active, and only until some is found.
    if (confetti.empty() && panel && panel->GetGameObject()->ActiveInHierarchy())
      if (const Engine::Transform* fx = ui->GetTransform()->Find("Confetti")) {
        std::vector<Engine::ParticleSystem*> found;
        fx->GetGameObject()->GetComponentsInChildren(found, true);
        confetti.assign(found.begin(), found.end());
      }
    if (countedFrom < 0 && Quillfen::Core::User::Coin() != coinsBefore) {
      count.paid = true;
      // The paying frame itself is left out: a payment in frame 1500 starts the count at 1501.
      countedFrom = frame + 1;
      return true;
    }
    // Without a payment the run is given up at frame 6000. A payment before that leaves room for
    // all `frames` counted frames within Play's limit.
    if (!counting) return frame < kMostFramesToThePanel;
    const std::size_t made = allocations.load() - before;
    ++count.framesCounted;
    count.allocations += made;
    if (made && count.allocatingFrames.size() < kFramesKept)
      count.allocatingFrames.push_back(std::to_string(frame) + ":" + std::to_string(made));
    if (const Quillfen::UI::CurrencyEffector* fx = coins.Get())
      count.mostCoinsFlying = std::max(count.mostCoinsFlying, fx->UsedCount());
    int pieces = 0;
    // Pieces are summed over all systems of this frame, and the largest such sum is kept. Each
    // reference is tested first, as a system may be gone by now.
    for (const auto& fx : confetti)
      if (fx) pieces += fx->ParticleCount();
    count.mostConfetti = std::max(count.mostConfetti, pieces);
    return count.framesCounted < frames;
  });
  return count;
}

}  // namespace Testing
