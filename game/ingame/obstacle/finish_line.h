#pragma once
// The finish line: a runner crossing it is pulled onto the finish point, its finish
// sequence starts and the finish particles play.

#include <vector>

#include "engine/anim/particle_system.h"
#include "engine/core/routine.h"
#include "game/ingame/item/item_base.h"

namespace Zephlor::InGame::Obstacle {

class FinishLine : public Item::ItemBase {
 public:
  static constexpr float FINISH_POINT_ALIVE_TIME = 0.5f;

  static void Reflect(Engine::TypeBuilder<FinishLine>& t);

  // Plays every finish effect, in list order.
  void StartParticle();

 protected:
  void Init() override {}
  void OnCollisionPlayer(Player::PlayerController& player) override;
  void OnCollisionHead(Head::PlayerHead& /*head*/) override {}

 private:
  Engine::Routine Co_FinishAction(Engine::Ref<Player::PlayerController> player);

  Engine::Ref<Engine::Transform> _finishPoint;
  std::vector<Engine::Ref<Engine::ParticleSystem>> _particles;
};

}  // namespace Zephlor::InGame::Obstacle
