/*
 * Builds the stage loop, user and mechanic sections of the state dump, each through its own
 * function. The values are read from the running objects when a section is built, and a source
 * that is absent is written as JSON null. Register and Unregister also pass the call on to the
 * track sections, so a caller of this class must not register those a second time.
 */
#include "game/dump/game_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "framework/core/user.h"
#include "game/common/merge_type_helper.h"
#include "game/common/stage.h"
#include "game/common/stage_manager.h"
#include "game/common/stage_manager_fsm.h"
#include "game/dump/track_state_dump.h"

namespace Zephlor::Dump {

using Common::MergeTypeHelper;
using Common::Stage;
using Common::StageManager;
namespace {

using Json = Engine::Json;

// The manager running the loop: the one that owns a state machine.
const StageManager* RunningManager() {
  std::vector<StageManager*> managers;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->RootObjects()) {
      managers.clear();
      root->GetComponentsInChildren(managers, true);
      for (const StageManager* m : managers)
        if (m->Fsm()) return m;
    }
  }
  return nullptr;
}

Json StageFlow() {
  const StageManager* manager = RunningManager();
  if (!manager) return nullptr;
  Json flow = Json::object();
  const auto* fsm = manager->Fsm();
  // A state machine can exist before it has entered a state, so the key is read only when there is
  // a current one.
  flow["state"] = fsm->CurrentState() ? Json(Engine::EnumName(fsm->CurrentStateKey())) : Json();
  const auto& fields = manager->GetFields();
  // Both pointers are tested once here; if either is null, the three values below all come out as
  // null.
  const bool hasRuntime = fields && fields->Runtime;
  flow["stageIndex"] = hasRuntime ? Json(fields->Runtime->StageIndex) : Json();
  flow["lastFailed"] = hasRuntime ? Json(fields->Runtime->LastFailed) : Json();
  // Runtime can be there without a stage, so the object's name has a null case of its own while
  // the index and the failed flag are still written.
  const Stage* stage = hasRuntime ? fields->Runtime->Stage.Get() : nullptr;
  flow["stageObject"] = stage ? Json(stage->Name()) : Json();
  return flow;
}

Json UserSection() {
  if (!Quillfen::Core::User::IsInitialize()) return nullptr;
  return Json{{"stage", Quillfen::Core::User::Stage()}, {"coin", Quillfen::Core::User::Coin()}};
}

// Asking for the type makes the helper when no one has yet, as any first use does.
Json Mechanic() {
  const MergeTypeHelper* helper = MergeTypeHelper::Instance();
  return helper ? Json(Engine::EnumName(helper->GameMechanicType())) : Json();
}

}  // namespace

void GameStateDump::Register() {
  Engine::StateDump::Register("stageFlow", StageFlow);
  Engine::StateDump::Register("user", UserSection);
  Engine::StateDump::Register("mechanic", Mechanic);
  TrackStateDump::Register();
}

void GameStateDump::Unregister() {
  Engine::StateDump::Unregister("stageFlow");
  Engine::StateDump::Unregister("user");
  Engine::StateDump::Unregister("mechanic");
  TrackStateDump::Unregister();
}

}  // namespace Zephlor::Dump
