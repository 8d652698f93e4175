/*
 * Owns the stage loop's state machine and drives it from Update. Init replaces the template copy
 * that hosts the routines, then Init_State builds a new machine around that copy and the shared
 * fields and enters the first state. RestartStage steers the running machine from outside, and
 * OnDestroy lets go of the fields and the machine.
 */
#include "game/common/stage_manager.h"

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/type_registry.h"
#include "framework/core/user.h"
#include "game/common/instantiate_as.h"
#include "game/common/stage.h"
#include "game/common/stage_manager_fsm.h"

namespace Zephlor::Common {

void StageManager::RuntimeData::Release() {
  if (!Stage) return;
  Stage.Reset();
  LastFailed = false;
}

void StageManager::Fields::Release() {
  if (Runtime) Runtime->Release();
}

void StageManager::Fields::Reflect(Engine::StructBuilder<Fields>& t) {
  t.Field("StageSettings", &Fields::StageSettings);
}

void StageManager::Reflect(Engine::TypeBuilder<StageManager>& t) {
  t.Field("_fields", &StageManager::_fields);
}
ENGINE_REGISTER_COMPONENT(StageManager);

// Defined here, where StageManagerFSM is a complete type, as the unique_ptr member needs to delete
// it.
StageManager::StageManager() = default;
StageManager::~StageManager() = default;

void StageManager::Init() {
  if (StageManager* old = _instance.Get()) Engine::Destroy(old->GetGameObject());
  _instance.Reset();
  const auto origin = Engine::Template::Load("StageManager");
  StageManager* instance = origin ? InstantiateAs<StageManager>(*origin) : nullptr;
  if (!instance) {
    Engine::Debug::LogWarning("[GameManager - Init] origin 로드 안됨.");
    return;
  }
  _instance = instance;
  // Runs on this manager and not on the copy, so it is this object's Update that drives the
  // machine.
  Init_State();
}

void StageManager::Init_State() {
  // The old machine's states stop their routines; its stage is left as it is.
  if (_fsm) _fsm->Release();
  _fsm = std::make_unique<StageFSM::StageManagerFSM>();
  // The states take their own share of the record here, so a later SetFields does not reach a
  // machine already set up.
  _fsm->Init(Engine::Ref<Engine::Component>(_instance.Get()), _fields);
  Quillfen::Core::User::Init();
  // Set before the state change, because entering Init starts building a stage and code run by
  // that may ask for Running().
  _running = this;
  _fsm->ChangeState(State::Init);
}

// Init works the index out anew from the saved number, so a number past the end of the list may
// bring a different stage on a retry.
void StageManager::RestartStage() {
  if (!_fsm) {
    Engine::Debug::LogWarning("[StageManager - RestartStage] the stage loop is not running.");
    return;
  }
  // A pending replay would keep the old index; a retry follows the saved number.
  const bool hasStage = _fields && _fields->Runtime && _fields->Runtime->Stage;
  if (_fields && _fields->Runtime) _fields->Runtime->LastFailed = false;
  // Finish releases the stage and builds the next one; with no stage left (a failed
  // build) the loop starts again from Init.
  _fsm->ChangeState(hasStage ? State::Finish : State::Init);
}

StageManager* StageManager::Running() {
  StageManager* manager = _running.Get();
  return manager && manager->_fsm ? manager : nullptr;
}

// More than a getter: with no live copy it goes through Init, which also rebuilds the machine and
// starts the loop again.
StageManager* StageManager::Instance() {
  if (!_instance) Init();
  return _instance.Get();
}

void StageManager::Update() {
  if (_fsm) _fsm->Update();
}

// Fields::Release only forgets the stage and does not destroy it. The states drop their shares of
// the record when the machine is released.
void StageManager::OnDestroy() {
  if (_fields) {
    _fields->Release();
    _fields.reset();
  }
  if (_fsm) {
    _fsm->Release();
    _fsm.reset();
  }
}

}  // namespace Zephlor::Common

// An existing record is filled in place, so whoever already shares it sees the new values; null
// leaves no record at all.
bool Engine::FieldCodec<std::shared_ptr<Zephlor::Common::StageManager::Fields>>::Read(
    std::shared_ptr<Zephlor::Common::StageManager::Fields>& out, const Json& j, FieldReader& r) {
  if (Detail::IsNull(j)) {
    out.reset();
    return true;
  }
  if (!out) out = std::make_shared<Zephlor::Common::StageManager::Fields>();
  return FieldCodec<Zephlor::Common::StageManager::Fields>::Read(*out, j, r);
}
