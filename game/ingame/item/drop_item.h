#pragma once
// The flying shell of a drop from a beaten enemy. It jumps out of the enemy (except in
// C_Limit, where it only falls), waits a moment, then follows the runner if so set; the
// ScaleUpItem it carries does the level change when the runner touches it, and the
// shell goes once that item is used.

#include "engine/core/routine.h"
#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "engine/physics/rigidbody.h"
#include "game/common/behaviour_base.h"
#include "game/ingame/item/scale_up_item.h"

namespace Zephlor::InGame::Player {
class PlayerController;
}

namespace Zephlor::InGame::Item {

class DropItem : public Common::BehaviourBase {
 public:
  static inline const Engine::Vector3 DROP_FORCE_RANGE_VEC{2, 6, 2};
  static inline const float MIN_WAIT_TIME = 0.5f;
  static inline const float MAX_WAIT_TIME = 1.5f;
  static inline const float ABSORVE_SPEED = 15;

  static void Reflect(Engine::TypeBuilder<DropItem>& t);

  // Makes the carried item live, starts the wait and launches the drop.
  void Init();
  void Player(Player::PlayerController* player);
  int ScaleUpValue() const;
  void SetScaleUpValue(int value);

  // ---- inspection (tests) ----
  ScaleUpItem* Item() const { return _item.Get(); }
  bool IsAbsorve() const { return _isAbsorve; }

 private:
  // A random impulse within DROP_FORCE_RANGE_VEC, upward only.
  void DropAddForce();
  Engine::Routine Co_AbsorvePlayer();

  Engine::Ref<Engine::Rigidbody> _rigid;
  Engine::Ref<ScaleUpItem> _item;
  bool _isAbsorve = false;
  Engine::Ref<Player::PlayerController> _player;
};

}  // namespace Zephlor::InGame::Item
