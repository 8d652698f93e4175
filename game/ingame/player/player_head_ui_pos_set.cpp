/*
 * Moves its object once to one of four stored world positions, chosen by the type of the active
 * rules. Reflect exposes the positions as fields and Init reads them, so Init has to run after
 * they are filled in, and again if the type changes.
 */
#include "game/ingame/player/player_head_ui_pos_set.h"

#include "engine/core/transform.h"
#include "engine/core/type_registry.h"
#include "game/ingame/mechanic_rules.h"

namespace Zephlor::InGame::Player {

void PlayerHeadUIPosSet::Reflect(Engine::TypeBuilder<PlayerHeadUIPosSet>& t) {
  t.Field("_aTypeHUDPos", &PlayerHeadUIPosSet::_aTypeHUDPos);
  t.Field("_bTypeHUDPos", &PlayerHeadUIPosSet::_bTypeHUDPos);
  t.Field("_cTypeHUDPos", &PlayerHeadUIPosSet::_cTypeHUDPos);
  t.Field("_dTypeHUDPos", &PlayerHeadUIPosSet::_dTypeHUDPos);
}
ENGINE_REGISTER_COMPONENT(PlayerHeadUIPosSet);

// With no default case, a type outside these four leaves the object where it was.
void PlayerHeadUIPosSet::Init() {
  using Mechanic = Common::MechanicType;
  // A position per type: the editor sets one for each.
  switch (MechanicRules::Active().Type()) {
    case Mechanic::A_Speed:
      GetTransform()->SetPosition(_aTypeHUDPos);
      break;
    case Mechanic::B_Base:
      GetTransform()->SetPosition(_bTypeHUDPos);
      break;
    case Mechanic::C_Limit:
      GetTransform()->SetPosition(_cTypeHUDPos);
      break;
    case Mechanic::D_BodyShoot:
      GetTransform()->SetPosition(_dTypeHUDPos);
      break;
  }
}

}  // namespace Zephlor::InGame::Player
