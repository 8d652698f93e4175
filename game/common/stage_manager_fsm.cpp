/*
 * Runs the loop's five states over one shared Fields record. Init picks and builds a stage,
 * In_Game waits for its report behind a loading screen, Success or Fail records the outcome, and
 * Finish releases the stage and returns to Init. What passes between the states travels in
 * Fields::Runtime and the saved stage number, not in start parameters. If Finish finds no stage,
 * the loop rests there until something outside changes the state.
 */
#include "game/common/stage_manager_fsm.h"

#include <fmt/format.h>

#include <algorithm>
#include <climits>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "framework/util/simple_loading.h"
#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "framework/core/user.h"
#include "game/common/instantiate_as.h"
#include "game/common/stage.h"

namespace Zephlor::Common::StageFSM {

using Quillfen::Core::User;

void StageManagerFSM::Init(Engine::Ref<Engine::Component> coroutineOwner,
                           std::shared_ptr<StageManager::Fields> fields) {
  auto states = std::make_shared<Quillfen::Util::SimpleFSM::StateSet<StageManager::State>>();
  states->Set(StageManager::State::Init, std::make_shared<StageManagerFSM_Init>());
  states->Set(StageManager::State::In_Game, std::make_shared<StageManagerFSM_InGame>());
  states->Set(StageManager::State::Success, std::make_shared<StageManagerFSM_Success>());
  states->Set(StageManager::State::Fail, std::make_shared<StageManagerFSM_Fail>());
  states->Set(StageManager::State::Finish, std::make_shared<StageManagerFSM_Finish>());
  SimpleStateMachine::Init(states, coroutineOwner, std::any(std::move(fields)));
}

// ---- every state ----

void StageStateBase::Init_(const std::any& initParam) {
  // The cast matches only the exact type that StageManagerFSM::Init wraps. Any other type leaves
  // _fields null, which the states check for.
  const auto* fields = std::any_cast<std::shared_ptr<StageManager::Fields>>(&initParam);
  _fields = fields ? *fields : nullptr;
}

void StageStateBase::Release_() {
  _fields.reset();
}

// ---- Init ----

void StageManagerFSM_Init::Release_() {
  // Stops a build still waiting for its next frame, so it can't change the state of a released
  // machine.
  Finish_(State::Init);
  _fields.reset();
}

void StageManagerFSM_Init::Start_(State /*preStateKey*/, const std::any& /*startParam*/) {
  if (!_fields) {
    Engine::Debug::LogWarning("[StageManagerFSM_Init - _Start] Fields is null!");
    ChangeState(State::Finish);
    return;
  }
  if (_coInit) StopCoroutine(_coInit);
  _coInit = {};
  auto self = std::static_pointer_cast<StageManagerFSM_Init>(shared_from_this());
  // The first step runs here; a failed build has already changed to Finish when this
  // returns, and the handle it returns is then empty.
  _coInit = StartCoroutine(Co_Init(self));
}

void StageManagerFSM_Init::Finish_(State /*nextStateKey*/) {
  if (_coInit) StopCoroutine(_coInit);
  _coInit = {};
}

// Holds the state weakly across the wait, so a sleeping routine does not keep it alive; the strong
// pointer used for building is gone before the wait begins.
Engine::Routine StageManagerFSM_Init::Co_Init(std::weak_ptr<StageManagerFSM_Init> weakSelf) {
  Engine::Ref<Stage> stage;
  if (const auto self = weakSelf.lock()) stage = self->BuildStage();
  if (!stage) co_return;

  // The wait lets Start_ store the routine's handle first, so Finish_ can stop the routine if the
  // state is left during this frame.
  co_await Engine::NextFrame{};

  const auto self = weakSelf.lock();
  if (!self || !self->_fields) co_return;
  if (!self->_fields->Runtime) self->_fields->Runtime.emplace();
  self->_fields->Runtime->Stage = stage;
  // Cleared before the state change, because leaving Init calls Finish_, which would otherwise
  // stop the very routine that is running.
  self->_coInit = {};
  self->ChangeState(State::In_Game);
}

Stage* StageManagerFSM_Init::BuildStage() {
  const auto& list = _fields->StageSettings;
  if (!_fields->Runtime) _fields->Runtime.emplace();
  // Capped so that the cast to int can't overflow.
  const int count = static_cast<int>(std::min<std::size_t>(list.size(), INT_MAX));

  // A pending replay keeps the index of the stage that was lost, even a drawn one.
  if (!_fields->Runtime->LastFailed) {
    // With 10 entries, number 3 gives index 2, number 10 gives 9, number 12 draws an entry, and
    // number 0 gives -1, which is refused below. INT_MIN is kept as it is because subtracting 1
    // would overflow.
    const int n = User::Stage();
    // Stage numbers past the list play a drawn entry; numbers below 1 and an empty list
    // give an index outside the list, which fails below with the index named.
    _fields->Runtime->StageIndex =
        n > count && count > 0 ? Engine::Random::Range(0, count) : (n > INT_MIN ? n - 1 : n);
  }
  const int index = _fields->Runtime->StageIndex;

  // An entry inside the range may still be null, so that is checked before LoadOrigin is called on
  // it.
  const bool inList = index >= 0 && index < count && list[static_cast<std::size_t>(index)];
  const auto origin = inList ? list[static_cast<std::size_t>(index)]->LoadOrigin() : nullptr;
  if (!origin) {
    Engine::Debug::LogWarning(
        fmt::format("[StageManagerFSM_Init - Co_Init] Stage {0} : origin is null !", index));
    FailedToInit();
    return nullptr;
  }
  Stage* stage = InstantiateAs<Stage>(*origin);
  if (!stage) {
    Engine::Debug::LogWarning(
        fmt::format("[StageManagerFSM_Init - Co_Init] Stage {0} : is invalid !", index));
    FailedToInit();
    return nullptr;
  }

  // Recorded before the routine's wait, so a restart during that frame finds the stage and Finish
  // can release it.
  _fields->Runtime->Stage = stage;
  if (_fields->Runtime->LastFailed) {
    stage->Init(false);
    // The mark is used up once the replay is built, so the next Init follows the saved number
    // again. The fields are checked anew because the stage's set-up ran in between.
    if (_fields && _fields->Runtime) _fields->Runtime->LastFailed = false;
  } else {
    stage->Init(true);
  }
  return stage;
}

// Finish finds no live stage after a failed build and stays put, so a bad entry does not set off
// an endless round of builds.
void StageManagerFSM_Init::FailedToInit() {
  _coInit = {};
  ChangeState(State::Finish);
}

// ---- In_Game ----

void StageManagerFSM_InGame::Start_(State /*preStateKey*/, const std::any& /*startParam*/) {
  if (!_fields) {
    Engine::Debug::LogWarning("[GameManagerFSM_InChallenge - _Start] Fields is null!");
    ChangeState(State::Finish);
    return;
  }
  // The same state object serves stage after stage, so the mark left by the last one must be
  // cleared.
  _finishing = false;
  _stage = _fields->Runtime ? _fields->Runtime->Stage : Engine::Ref<Stage>();
  Stage* stage = _stage.Get();
  if (!stage) {
    Engine::Debug::LogWarning("[GameManagerFSM_InChallenge - _Start] Challenge is null!");
    ChangeState(State::Finish);
    return;
  }
  // The stage keeps this callback, so it holds the state weakly and a report after the state is
  // gone does nothing.
  std::weak_ptr<StageStateBase> weakSelf = weak_from_this();
  stage->Play([weakSelf](bool isSucceed) {
    if (const auto self = weakSelf.lock())
      std::static_pointer_cast<StageManagerFSM_InGame>(self)->FinishStage(isSucceed);
  });
}

void StageManagerFSM_InGame::FinishStage(bool isSucceed) {
  // Only the first report counts: a loss reported after a win, while the screen is closing, is
  // dropped.
  if (_finishing) return;
  _finishing = true;
  std::weak_ptr<StageStateBase> weakSelf = weak_from_this();
  Quillfen::Util::SimpleLoading::ShowFullOfScreen([weakSelf, isSucceed] {
    // The state may have been left meanwhile (a restart from the developer panel).
    if (const auto self = weakSelf.lock()) {
      auto* inGame = static_cast<StageManagerFSM_InGame*>(self.get());
      // Both checks are needed. After the state is left, _stage is empty though _finishing is
      // still true; after it is entered again for a new stage, _stage is set but _finishing is
      // false.
      if (inGame->_finishing && inGame->_stage)
        inGame->ChangeState(isSucceed ? State::Success : State::Fail);
    }
    // Reached whether or not the state was changed, so the screen is not left covered after a
    // restart.
    Quillfen::Util::SimpleLoading::HideFullOfScreen(nullptr);
  });
}

void StageManagerFSM_InGame::Finish_(State /*nextStateKey*/) {
  _stage.Reset();
}

void StageManagerFSM_InGame::Release_() {
  Finish_(State::In_Game);
  _fields.reset();
}

// ---- Success, Fail, Finish ----

void StageManagerFSM_Success::Start_(State /*preStateKey*/, const std::any& /*startParam*/) {
  const int stage = User::Stage();
  // A stage number at the top of the range stays there rather than wrapping negative.
  User::SetStage(stage < INT_MAX ? stage + 1 : stage);
  // Saved before moving on, so the win is kept before the next stage is built from the new number:
  // after stage 5, Init reads 6.
  User::Save();
  ChangeState(State::Finish);
}

void StageManagerFSM_Fail::Start_(State /*preStateKey*/, const std::any& /*startParam*/) {
  if (_fields) {
    if (!_fields->Runtime) _fields->Runtime.emplace();
    // The stage number is left alone; this mark alone makes Init replay the same StageIndex.
    _fields->Runtime->LastFailed = true;
  }
  ChangeState(State::Finish);
}

void StageManagerFSM_Finish::Start_(State /*preStateKey*/, const std::any& /*startParam*/) {
  if (!_fields || !_fields->Runtime) return;
  Stage* stage = _fields->Runtime->Stage.Get();
  if (!stage) return;
  stage->Release();
  // The stage's object lives until the end of the frame, so the reference is emptied by hand
  // before Init looks at the record.
  _fields->Runtime->Stage.Reset();
  ChangeState(State::Init);
}

}  // namespace Zephlor::Common::StageFSM
