#include "game/common/stage.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "framework/core/analytics.h"
#include "framework/core/user.h"

namespace Zephlor::Common {

void Stage::Reflect(Engine::TypeBuilder<Stage>& t) {
  t.Field("_backgroundSet", &Stage::_backgroundSet);
  t.Field("_bgChangeHelper", &Stage::_bgChangeHelper);
  t.Field("_input", &Stage::_input);
  t.Field("_ui", &Stage::_ui);
  t.Field("_player", &Stage::_player);
  t.Field("_enemiesList", &Stage::_enemiesList);
  t.Field("_itemList", &Stage::_itemList);
  t.Field("_endLevelController", &Stage::_endLevelController);
}
ENGINE_REGISTER_COMPONENT(Stage);

void Stage::Init(bool isChangeBG) {
  _startTime = Engine::Time::RealtimeSinceStartup();
  IStageBackgroundSet* backgroundSet = _backgroundSet.Get();
  if (!backgroundSet) {
    Engine::Debug::LogWarning("[Stage - Init] backgroundSet 이 널입니다.");
    return;
  }
  backgroundSet->Init(isChangeBG);

  IStageBackgroundChange* bgChangeHelper = _bgChangeHelper.Get();
  if (!bgChangeHelper) {
    Engine::Debug::LogWarning("[Stage - Init] bgChangeHelper 이 널입니다.");
    return;
  }
  bgChangeHelper->Init();

  IStageInput* input = _input.Get();
  if (!input) {
    Engine::Debug::LogWarning("[Stage - Init] inputManager 이 널입니다.");
    return;
  }
  input->Init();

  IStagePlayer* player = _player.Get();
  if (!player) {
    Engine::Debug::LogWarning("[Stage - Init] player 이 널입니다.");
    return;
  }
  player->Init(this);

  IStageUI* ui = _ui.Get();
  if (!ui) {
    Engine::Debug::LogWarning("[Stage - Init] ui 이 널입니다.");
    return;
  }
  ui->Init();

  // The counts are taken once: a part's set-up may not grow the lists under the loop.
  const std::size_t enemyCount = _enemiesList.size();
  for (std::size_t i = 0; i < enemyCount; ++i)
    if (IStageEnemy* enemy = _enemiesList[i].Get()) enemy->Init();
  const std::size_t itemCount = _itemList.size();
  for (std::size_t i = 0; i < itemCount; ++i)
    if (IStageItem* item = _itemList[i].Get()) item->Init_();
  // The end zone compares contacts with a layer it looks up here, and arms blocks it
  // sets up itself, so it must be ready before the runner can reach it.
  if (IStageEndLevel* endLevel = _endLevelController.Get()) endLevel->Init();

  _followCam = FindFollowCam();
  if (IStageFollowCam* followCam = _followCam.Get()) followCam->PlaceAtStart();
}

void Stage::Play(std::function<void(bool)> onFinishStage) {
  _onFinishStage = std::move(onFinishStage);
}

void Stage::OnStart() {
  using Quillfen::Core::Analytics;
  _startTime = Engine::Time::RealtimeSinceStartup();
  Analytics::EVENT_FirstTap();
  Analytics::Event_Start(Analytics::PROGRESSION_EVENT, Quillfen::Core::User::Stage());
  // A stage whose set-up stopped early starts what it has.
  if (IStageFollowCam* followCam = _followCam.Get()) followCam->OnStart();
  if (IStageUI* ui = _ui.Get()) ui->OnStart();
  if (IStagePlayer* player = _player.Get()) player->OnStart();
}

void Stage::FinishStage(bool isClear) {
  if (!_onFinishStage) return;
  using Quillfen::Core::Analytics;
  const int stage = Quillfen::Core::User::Stage();
  if (isClear) {
    Analytics::Event_Complete(Analytics::PROGRESSION_EVENT, stage, 1,
                              Engine::Time::RealtimeSinceStartup() - _startTime);
  } else {
    const IStageUI* ui = _ui.Get();
    Analytics::Event_Fail(Analytics::PROGRESSION_EVENT, stage, ui ? ui->Score() : 0);
  }
  // The report releases this stage, which forgets the callback while it runs.
  const std::function<void(bool)> callback = _onFinishStage;
  callback(isClear);
}

void Stage::Release() {
  if (IStagePlayer* player = _player.Get()) player->Release();
  if (IStageBackgroundChange* bgChangeHelper = _bgChangeHelper.Get()) bgChangeHelper->Release();
  if (IStageFollowCam* followCam = _followCam.Get()) followCam->Release();
  // A released stage reports nothing more: its runner may still fall before the end of
  // the frame, and that must not end the stage built in its place.
  _onFinishStage = nullptr;
  Engine::Destroy(GetGameObject());
}

void Stage::Update() {
  if (Engine::Input::GetKeyDown(Engine::KeyCode::Alpha4)) FinishStage(true);
}

InterfaceRef<IStageFollowCam> Stage::FindFollowCam() {
  const Engine::Camera* camera = Engine::Camera::Main();
  if (!camera) return {};
  return InterfaceRef<IStageFollowCam>::FindOn(*camera->GetGameObject());
}

}  // namespace Zephlor::Common
