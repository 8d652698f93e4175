/*
 * Chooses what contact with the bar does, by the active rules. Where obstacles end a ride, a head
 * touching the bar stops its owner's rolling and no swing shows. Otherwise a thrown head sets off
 * the swing and is knocked out, and a body sets it off when its crash counts.
 */
#include "game/ingame/obstacle/head_out_obstacle.h"

#include "engine/core/type_registry.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Obstacle {
namespace {

// The bar ends a body's ride instead of swinging at the head.
bool EndsRide() {
  return MechanicRules::Active().ObstacleEndsRide();
}

}  // namespace

void HeadOutObstacle::Reflect(Engine::TypeBuilder<HeadOutObstacle>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_headOutType", &HeadOutObstacle::_headOutType);
  t.Field("_anim", &HeadOutObstacle::_anim);
}
ENGINE_REGISTER_COMPONENT(HeadOutObstacle);

void HeadOutObstacle::PlayAnim() {
  Engine::Animator* anim = _anim.Get();
  if (!anim) return;
  switch (_headOutType) {
    case HeadOutType::LeftUp:
      anim->SetTrigger(ANIM_RIGHTSWING);
      break;
    case HeadOutType::TopUp:
      anim->SetTrigger(ANIM_TOPSWING);
      break;
    case HeadOutType::RightUp:
      anim->SetTrigger(ANIM_LEFTSWING);
      break;
    case HeadOutType::Random:
      break;
  }
}

void HeadOutObstacle::OnCollisionPlayer(Player::PlayerController& player) {
  // The crash is tried first, so it happens under either rule; it returns false while the runner
  // is still recovering from an earlier one.
  if (player.OnCrashObstacle() && !EndsRide()) PlayAnim();
}

void HeadOutObstacle::OnCollisionHead(Head::PlayerHead& head) {
  if (EndsRide()) {
    if (Player::PlayerController* owner = head.Owner()) owner->IsRolling(false);
    return;
  }
  if (!head.IsThrow()) return;
  PlayAnim();
  head.OnHeadOut(_headOutType);
}

}  // namespace Zephlor::InGame::Obstacle
