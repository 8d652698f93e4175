#pragma once
// The end zone: when the runner enters it, the runner is told (it stops and, in the
// base type, throws its head at the row) and the row of blocks is armed. The stage sets
// it up after its items; it sets up its own blocks.

#include <vector>

#include "engine/core/instance_list.h"
#include "engine/core/type_info.h"
#include "game/common/behaviour_base.h"
#include "game/common/stage_parts.h"
#include "game/ingame/endlevel/end_level_block.h"

namespace Engine {
class MeshFilter;
}

namespace Zephlor::InGame::Player {
class PlayerController;
}

namespace Zephlor::InGame::EndLevel {

class EndLevelController : public Common::BehaviourBase, public Common::IStageEndLevel {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  EndLevelController() { Engine::InstanceList<EndLevelController>::Add(this); }
  static void Reflect(Engine::TypeBuilder<EndLevelController>& t);

  // Looks the runner's layer up and sets up every block, in list order.
  void Init() override;
  const std::vector<Engine::Ref<EndLevelBlock>>& BlockList() const { return _blockList; }

  void OnTriggerEnter(Engine::Collider& other) override;
  void Update() override;

 private:
  void OnStartEndLevel();
  // Has the follow camera frame the blocks still standing, when their count changed.
  void FrameRow();

  std::vector<Engine::Ref<EndLevelBlock>> _blockList;
  Engine::Ref<Player::PlayerController> _player;
  int _playerLayer = -1;
  // How many blocks stood at the last framing; -1 before the end level starts.
  int _framedBlocks = -1;
  // Scratch of one framing (emptied after it): the shapes of one block.
  std::vector<Engine::MeshFilter*> _shapes;
};

}  // namespace Zephlor::InGame::EndLevel
