#include "game/common/autoplay_world.h"

#include "game/common/stage.h"
#include "game/common/stage_manager.h"

namespace Zephlor::Common {

Stage* AutoplayWorld::LiveStage() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields() || !manager->GetFields()->Runtime) return nullptr;
  return manager->GetFields()->Runtime->Stage.Get();
}

int AutoplayWorld::StageCount() {
  StageManager* manager = StageManager::Running();
  if (!manager || !manager->GetFields()) return 0;
  return static_cast<int>(manager->GetFields()->StageSettings.size());
}

void AutoplayWorld::Read(AutoplayBrain::View& view) {
  const bool started = view.started;
  view = AutoplayBrain::View{};
  view.started = started;
}

}  // namespace Zephlor::Common
