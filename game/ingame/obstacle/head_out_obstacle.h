#pragma once
// A swinging bar: it knocks a thrown head out of play in its direction and stops a
// runner that walks into it. It is never used up.

#include "engine/anim/animator.h"
#include "engine/core/instance_list.h"
#include "game/ingame/item/item_base.h"
#include "game/ingame/obstacle/head_out_type.h"

namespace Zephlor::InGame::Obstacle {

class HeadOutObstacle : public Item::ItemBase {
 public:
  // Listed, so that what watches the stage finds it without walking the stage.
  HeadOutObstacle() { Engine::InstanceList<HeadOutObstacle>::Add(this); }
  using HeadOutType = Obstacle::HeadOutType;

  static inline const int ANIM_LEFTSWING = Engine::Animator::StringToHash("DoLeftSwing");
  static inline const int ANIM_TOPSWING = Engine::Animator::StringToHash("DoTopSwing");
  static inline const int ANIM_RIGHTSWING = Engine::Animator::StringToHash("DoRightSwing");

  static void Reflect(Engine::TypeBuilder<HeadOutObstacle>& t);

  HeadOutType GetHeadOutType() const { return _headOutType; }

 protected:
  void Init() override {}
  void OnCollisionPlayer(Player::PlayerController& player) override;
  void OnCollisionHead(Head::PlayerHead& head) override;

 private:
  // The swing away from the side the head is knocked to; Random shows none.
  void PlayAnim();

  HeadOutType _headOutType = HeadOutType::LeftUp;
  Engine::Ref<Engine::Animator> _anim;
};

}  // namespace Zephlor::InGame::Obstacle
