/*
 * Builds three sections that describe one runner: its own figures, the head it holds and the
 * number of heads it has released. Each builder finds the runner again through LiveRunner, so
 * nothing is cached and a runner replaced by the next stage is picked up without any notice.
 */
#include "game/dump/runner_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::Dump {

using InGame::HeadsContainer;
using InGame::Player::PlayerController;
namespace Head = InGame::Head;
namespace {

using Json = Engine::Json;

// The live runner that is not on its way out (a released stage's runner lingers until
// the end of its frame).
const PlayerController* LiveRunner() {
  std::vector<PlayerController*> runners;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->RootObjects()) {
      // Leaving out a root on its way out drops everything below it; the runner's own object is
      // tested again further down, as it can be destroyed under a root that stays.
      if (root->IsDestroying()) continue;
      runners.clear();
      root->GetComponentsInChildren(runners, true);
      for (const PlayerController* runner : runners)
        if (!runner->GetGameObject()->IsDestroying()) return runner;
    }
  }
  return nullptr;
}

Json Runner() {
  const PlayerController* runner = LiveRunner();
  if (!runner) return nullptr;
  const Engine::Vector3 p = runner->GetTransform()->Position();
  return Json{{"position", {p.x, p.y, p.z}},        {"basicLevel", runner->BasicLevel()},
              {"limitLevel", runner->LimitLevel()}, {"chargeSpeed", runner->ChargeSpeed()},
              {"isMove", runner->GetIsMove()},      {"isCharge", runner->IsCharge()},
              {"isFinish", runner->IsFinish()}};
}

Json HeldHead() {
  const PlayerController* runner = LiveRunner();
  const Head::PlayerHead* head = runner ? runner->CurrHead() : nullptr;
  // The runner may still point to a head that is already marked as destroyed, so the flag is
  // tested as well as the pointer.
  if (!head || head->IsDestroy()) return nullptr;
  return Json{{"basicLevel", head->BasicLevel()},
              {"chargeLevel", head->ChargeLevel()},
              {"totalLevel", head->TotalLevel()}};
}

Json ThrownHeads() {
  const PlayerController* runner = LiveRunner();
  // Null is passed along each step, so a missing runner and a runner without a container both
  // count as 0 rather than null.
  const HeadsContainer* container = runner ? runner->Heads() : nullptr;
  return container ? container->AliveCount() : 0;
}

}  // namespace

void RunnerStateDump::Register() {
  Engine::StateDump::Register("runner", Runner);
  Engine::StateDump::Register("head", HeldHead);
  Engine::StateDump::Register("thrownHeads", ThrownHeads);
}

void RunnerStateDump::Unregister() {
  Engine::StateDump::Unregister("runner");
  Engine::StateDump::Unregister("head");
  Engine::StateDump::Unregister("thrownHeads");
}

}  // namespace Zephlor::Dump
