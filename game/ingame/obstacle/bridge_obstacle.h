#pragma once
// A gap with two rails. A runner whose head is big enough rolls across on it: the head
// rides the rails, the body swings round it and the runner lands on the far side. A
// smaller head gets no bridge: the rails let it through and the runner falls.

#include <memory>

#include "engine/assets/template.h"
#include "engine/core/instance_list.h"
#include "engine/core/routine.h"
#include "engine/render/text_mesh.h"
#include "game/ingame/item/item_base.h"
#include "game/ingame/obstacle/bridge_rail.h"

namespace Zephlor::InGame {
class FollowCam;
}

namespace Zephlor::InGame::Obstacle {

class BridgeObstacle : public Item::ItemBase {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  BridgeObstacle() { Engine::InstanceList<BridgeObstacle>::Add(this); }
  static inline const Engine::Vector3 CREATE_OFFSET_VEC{0, 2.4f, 1.5f};
  static constexpr float HEAD_SET_TIME = 0.3f;
  // How far above the marker of the needed head's size the needed level stands.
  static constexpr float BRIDGE_LABEL_RISE = 0.6f;

  static void Reflect(Engine::TypeBuilder<BridgeObstacle>& t);

  int LevelNum() const { return _levelNum; }
  BridgeRail* LeftRail() const { return _leftBridgeRail.Get(); }
  BridgeRail* RightRail() const { return _rightBridgeRail.Get(); }

 protected:
  void Init() override;
  void OnCollisionPlayer(Player::PlayerController& player) override;

 private:
  void CreateBridge();
  // One rail copied from the rail template at `point`, stretched over the gap.
  BridgeRail* CreateRail(const Engine::Transform& point);
  Engine::Routine Co_ActiveBridge(Engine::Ref<Player::PlayerController> player);

  std::shared_ptr<const Engine::Template> _bridgeOrigin;
  Engine::Ref<BridgeRail> _leftBridgeRail;
  Engine::Ref<BridgeRail> _rightBridgeRail;
  Engine::Ref<Engine::Transform> _scalerTrans;
  // The level a head needs to cross, on the front of the marker of its size.
  Engine::Ref<Engine::TextMesh> _text;
  Engine::Ref<Engine::Transform> _leftPoint;
  Engine::Ref<Engine::Transform> _rightPoint;
  Engine::Ref<Engine::Transform> _headPoint;
  Engine::Ref<Engine::Transform> _endPoint;
  Engine::Ref<Engine::Transform> _landPoint;
  int _levelNum = 0;
  float _bridgeDistance = 20;
  std::shared_ptr<const Engine::Template> _playerHeadOrigin;
  Engine::Ref<InGame::FollowCam> _followCam;
};

}  // namespace Zephlor::InGame::Obstacle
