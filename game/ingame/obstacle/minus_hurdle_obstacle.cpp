#include "game/ingame/obstacle/minus_hurdle_obstacle.h"

#include "game/common/merge_type_helper.h"
#include "game/ingame/head/player_head.h"
#include "game/ingame/obstacle/head_out_type.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Obstacle {
namespace {

using Common::MergeTypeHelper;
using MechanicType = MergeTypeHelper::MechanicType;

MechanicType Mechanic() {
  const MergeTypeHelper* helper = MergeTypeHelper::Instance();
  return helper ? helper->GameMechanicType() : MechanicType::A_Speed;
}

}  // namespace

void MinusHurdleObstacle::Reflect(Engine::TypeBuilder<MinusHurdleObstacle>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_levelNum", &MinusHurdleObstacle::_levelNum);
  t.Field("_effectFX", &MinusHurdleObstacle::_effectFX);
}
ENGINE_REGISTER_COMPONENT(MinusHurdleObstacle);

void MinusHurdleObstacle::PlayEffect() {
  if (Engine::ParticleSystem* fx = _effectFX.Get()) fx->Play();
}

void MinusHurdleObstacle::OnCollisionHead(Head::PlayerHead& head) {
  if (_isUsed || _tempHead.Get() == &head) return;
  _tempHead = &head;
  PlayEffect();
  Player::PlayerController* owner = head.Owner();
  const int n = _levelNum;
  const MechanicType type = Mechanic();
  if (type == MechanicType::D_BodyShoot) {
    if (owner) {
      owner->LimitLevelUp(-n);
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
    switch (type) {
      case MechanicType::A_Speed:
        owner->ChargeSpeedDown(n);
        break;
      case MechanicType::B_Base:
        owner->BasicLevelUp(-n);
        break;
      case MechanicType::C_Limit:
        owner->LimitLevelUp(-n);
        break;
      case MechanicType::D_BodyShoot:
        break;
    }
    owner->OnCrashObstacle();
  }
  _isUsed = true;
}

void MinusHurdleObstacle::OnCollisionPlayer(Player::PlayerController& player) {
  if (_isUsed) return;
  PlayEffect();
  switch (Mechanic()) {
    case MechanicType::A_Speed:
      player.ChargeSpeedDown(_levelNum);
      player.OnCrashObstacle();
      break;
    case MechanicType::B_Base:
    case MechanicType::C_Limit:
      if (Head::PlayerHead* head = player.CurrHead()) OnCollisionHead(*head);
      break;
    case MechanicType::D_BodyShoot:
      break;
  }
}

}  // namespace Zephlor::InGame::Obstacle
