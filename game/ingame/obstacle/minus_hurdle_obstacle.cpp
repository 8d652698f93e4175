/*
 * Makes a hurdle cost the runner levels or charge speed, with the active rules choosing what is
 * lowered and whether a body contact counts. The head path does most of the work and the body path
 * can hand over to it.
 */
#include "game/ingame/obstacle/minus_hurdle_obstacle.h"

#include <string>

#include "engine/core/type_registry.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/mechanic_rules.h"
#include "game/ingame/obstacle/head_out_type.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Obstacle {

void MinusHurdleObstacle::Reflect(Engine::TypeBuilder<MinusHurdleObstacle>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_text", &MinusHurdleObstacle::_text);
  t.Field("_levelNum", &MinusHurdleObstacle::_levelNum);
  t.Field("_effectFX", &MinusHurdleObstacle::_effectFX);
}
ENGINE_REGISTER_COMPONENT(MinusHurdleObstacle);

void MinusHurdleObstacle::Init() {
  if (Engine::TextMesh* text = _text.Get()) text->SetText("-" + std::to_string(_levelNum));
}

void MinusHurdleObstacle::PlayEffect() {
  if (Engine::ParticleSystem* fx = _effectFX.Get()) fx->Play();
}

void MinusHurdleObstacle::OnCollisionHead(Head::PlayerHead& head) {
  // _tempHead holds the last head that acted here, so a repeated contact by that head does
  // nothing, while another head still gets through.
  if (_isUsed || _tempHead.Get() == &head) return;
  _tempHead = &head;
  PlayEffect();
  Player::PlayerController* owner = head.Owner();
  const int n = _levelNum;
  const MechanicRules& rules = MechanicRules::Active();
  if (rules.ObstacleEndsRide()) {
    if (owner) {
      owner->LowerLevel(rules.HurdleLowers(), n);
      owner->IsRolling(false);
    }
    _isUsed = true;
    return;
  }
  if (head.IsThrow()) {
    // Knocked away: the hurdle still costs the runner when it arrives.
    head.OnHeadOut(HeadOutType::Random);
    return;
  }
  if (owner) {
    // Lowered before the crash, which can drop the held head: the one CreateHead then makes starts
    // from the lowered level.
    owner->LowerLevel(rules.HurdleLowers(), n);
    owner->OnCrashObstacle();
  }
  _isUsed = true;
}

void MinusHurdleObstacle::OnCollisionPlayer(Player::PlayerController& player) {
  if (_isUsed) return;
  PlayEffect();
  const MechanicRules& rules = MechanicRules::Active();
  switch (rules.HurdleMeetsBody()) {
    case MechanicRules::HurdleOnBody::CostsRunner:
      player.LowerLevel(rules.HurdleLowers(), _levelNum);
      player.OnCrashObstacle();
      break;
    case MechanicRules::HurdleOnBody::ActsOnHeldHead:
      // Going through the head path applies its same-head check and its marking as used to the
      // held head too.
      if (Head::PlayerHead* head = player.CurrHead()) OnCollisionHead(*head);
      break;
    case MechanicRules::HurdleOnBody::Ignored:
      break;
  }
}

}  // namespace Zephlor::InGame::Obstacle
