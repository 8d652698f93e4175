#include "game/common/in_game_main.h"

#include "engine/core/game_object.h"
#include "engine/core/layers.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/physics/physics.h"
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
  // The runner never meets its own head, and a head's obstacle collider meets only the
  // track's items, not the runner or the road.
  const auto layer = [](const char* name) { return Engine::LayerMask::NameToLayer(name); };
  Engine::Physics::IgnoreLayerCollision(layer("Player"), layer("PlayerHead"));
  Engine::Physics::IgnoreLayerCollision(layer("Player"), layer("PlayerHeadObstacleCollider"));
  Engine::Physics::IgnoreLayerCollision(layer("PlayerHeadObstacleCollider"), layer("Map"));
  stageManager->Init();
  Engine::Time::SetTargetFrameRate(60);
}

}  // namespace Zephlor::Common
