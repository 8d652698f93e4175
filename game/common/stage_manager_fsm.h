#pragma once
// The stage loop's state machine and its five states:
//   Init     choose the stage, copy its template, set it up, wait a frame -> In_Game
//   In_Game  hand the stage its report callback and wait      -> Success / Fail
//   Success  stage number + 1, saved                           -> Finish
//   Fail     mark the stage for a replay (memory only)         -> Finish
//   Finish   release the stage                                 -> Init
// Success, Fail and Finish change state from inside their Start, so one report runs
// through to the next stage's set-up within the one call.

#include <any>
#include <memory>

#include "engine/core/routine.h"
#include "framework/util/statemachine/simple_state.h"
#include "framework/util/statemachine/simple_state_machine.h"
#include "game/common/stage_manager.h"

namespace Zephlor::Common::StageFSM {

using State = StageManager::State;
using StateBase = Quillfen::Util::SimpleFSM::SimpleState<State>;

class StageManagerFSM : public Quillfen::Util::SimpleFSM::SimpleStateMachine<State> {
 public:
  using SimpleStateMachine::Init;
  // Registers the five states, in key order, and initialises them with `fields`.
  void Init(Engine::Ref<Engine::Component> coroutineOwner,
            std::shared_ptr<StageManager::Fields> fields);
};

// What every state keeps: the shared fields, taken from the init parameter. States are
// shared objects, so callbacks and routines that outlive a call hold them weakly.
class StageStateBase : public StateBase, public std::enable_shared_from_this<StageStateBase> {
 protected:
  void Init_(const std::any& initParam) override;
  void Release_() override;
  std::shared_ptr<StageManager::Fields> _fields;
};

class StageManagerFSM_Init final : public StageStateBase {
 public:
  State StateKey() const override { return State::Init; }

 protected:
  void Release_() override;
  void Start_(State preStateKey, const std::any& startParam) override;
  void Finish_(State nextStateKey) override;

 private:
  // Builds the stage, waits one frame, then changes to In_Game.
  static Engine::Routine Co_Init(std::weak_ptr<StageManagerFSM_Init> weakSelf);
  // The first step of Co_Init: the stage built and set up, or null (then in Finish).
  Stage* BuildStage();
  void FailedToInit();
  Engine::RoutineHandle _coInit;
};

class StageManagerFSM_InGame final : public StageStateBase {
 public:
  State StateKey() const override { return State::In_Game; }
  // The stage's report: won -> Success, lost -> Fail, once the loading cover is up; the
  // next stage is built under the cover, which then fades out. Reports after the first
  // are ignored.
  void FinishStage(bool isSucceed);

 protected:
  void Release_() override;
  void Start_(State preStateKey, const std::any& startParam) override;
  void Finish_(State nextStateKey) override;

 private:
  Engine::Ref<Stage> _stage;
  bool _finishing = false;
};

class StageManagerFSM_Success final : public StageStateBase {
 public:
  State StateKey() const override { return State::Success; }

 protected:
  void Start_(State preStateKey, const std::any& startParam) override;
};

class StageManagerFSM_Fail final : public StageStateBase {
 public:
  State StateKey() const override { return State::Fail; }

 protected:
  void Start_(State preStateKey, const std::any& startParam) override;
};

class StageManagerFSM_Finish final : public StageStateBase {
 public:
  State StateKey() const override { return State::Finish; }

 protected:
  void Start_(State preStateKey, const std::any& startParam) override;
};

}  // namespace Zephlor::Common::StageFSM
