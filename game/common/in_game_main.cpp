#include "game/common/in_game_main.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "game/common/stage_manager.h"

namespace Zephlor::Common {

void InGameMain::Reflect(Engine::TypeBuilder<InGameMain>& t) {
  t.Field("_stageManager", &InGameMain::_stageManager);
}
ENGINE_REGISTER_COMPONENT(InGameMain);

void InGameMain::Start() {
  Engine::Debug::Log("초기화됨");
  Init();
}

void InGameMain::Init() {
  StageManager* stageManager = _stageManager.Get();
  if (!stageManager) {
    Engine::Debug::LogWarning("[InGameMain - Init] _stageManager 가 널입니다.");
    return;
  }
  stageManager->Init();
  Engine::Time::SetTargetFrameRate(60);
}

}  // namespace Zephlor::Common
