#pragma once
// Places a HUD element at a world position chosen by the active mechanic type. Inert
// until an owner calls Init.

#include "engine/core/type_info.h"
#include "engine/math/math_types.h"
#include "game/common/behaviour_base.h"

namespace Zephlor::InGame::Player {

class PlayerHeadUIPosSet : public Common::BehaviourBase {
 public:
  static void Reflect(Engine::TypeBuilder<PlayerHeadUIPosSet>& t);

  // Moves this object to the position stored for the active type.
  void Init();

 private:
  Engine::Vector3 _aTypeHUDPos{0, 0, 0};
  Engine::Vector3 _bTypeHUDPos{0, 0, 0};
  Engine::Vector3 _cTypeHUDPos{0, 0, 0};
  Engine::Vector3 _dTypeHUDPos{0, 0, 0};
};

}  // namespace Zephlor::InGame::Player
