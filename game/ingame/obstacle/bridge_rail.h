#pragma once
// One rail of a bridge. It notes, once and for good, that the runner's head has reached
// it; the bridge waits for that before the runner rolls across.

#include "engine/core/type_info.h"
#include "engine/physics/collider.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Obstacle {

class BridgeRail : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<BridgeRail>& t);

  // Looks the head layer up; contacts before this are ignored.
  void Init();
  bool IsColPlayer() const { return _isColPlayer; }
  Engine::Collider* Collider() const { return _collider.Get(); }

  void OnTriggerEnter(Engine::Collider& other) override;

 private:
  int _headLayer = -1;
  bool _isColPlayer = false;
  Engine::Ref<Engine::Collider> _collider;
  bool _isInit = false;
};

}  // namespace Zephlor::InGame::Obstacle
