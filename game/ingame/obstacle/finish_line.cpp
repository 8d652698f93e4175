/*
 * Handles arrival at the end of the stage: contact stops the runner's walk, and a coroutine draws
 * it onto the finish point before its own finish sequence and the particles start.
 */
#include "game/ingame/obstacle/finish_line.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "game/ingame/player/player_controller.h"

namespace Zephlor::InGame::Obstacle {

void FinishLine::Reflect(Engine::TypeBuilder<FinishLine>& t) {
  t.Base<Item::ItemBase>();
  t.Field("_finishPoint", &FinishLine::_finishPoint);
  t.Field("_particles", &FinishLine::_particles);
}
ENGINE_REGISTER_COMPONENT(FinishLine);

void FinishLine::StartParticle() {
  for (const auto& particle : _particles)
    if (Engine::ParticleSystem* fx = particle.Get()) fx->Play();
}

void FinishLine::OnCollisionPlayer(Player::PlayerController& player) {
  StartCoroutine(Co_FinishAction(&player));
}

Engine::Routine FinishLine::Co_FinishAction(Engine::Ref<Player::PlayerController> player) {
  if (!player) co_return;
  player->IsMove(false);
  const Engine::Vector3 point =
      _finishPoint ? _finishPoint->Position() : player->GetTransform()->Position();
  // Keeps the runner's own height, so the pull works on x and z alone.
  const Engine::Vector3 target{point.x, player->GetTransform()->Position().y, point.z};
  float elapsed = 0;
  while (elapsed < FINISH_POINT_ALIVE_TIME) {
    Engine::Transform* t = player->GetTransform();
    const Engine::Vector3 from = t->Position();
    // Each step covers a share of the gap still left: none at first, half of it at 0.25 s.
    t->SetPosition(from + (target - from) * std::clamp(elapsed * 2, 0.0f, 1.0f));
    co_await Engine::NextFrame{};
    // The runner can be gone after a wait, so it is tested before the next use.
    if (!player) co_return;
    elapsed += static_cast<float>(Engine::Time::DeltaTime());
  }
  player->OnFinishStage();
  StartParticle();
}

}  // namespace Zephlor::InGame::Obstacle
