/*
 * Applies an upward impulse to the assigned spine body on a key press, and does nothing when no
 * body is assigned.
 */
#include "game/ingame/enemy/ragdoll_physics.h"

#include "engine/core/type_registry.h"
#include "engine/input/input.h"

namespace Zephlor::InGame::Enemy {

namespace {
constexpr float SPINE_KICK = 100;
}

void RagdollPhysics::Reflect(Engine::TypeBuilder<RagdollPhysics>& t) {
  t.Field("_spineRigid", &RagdollPhysics::_spineRigid);
}
ENGINE_REGISTER_COMPONENT(RagdollPhysics);

void RagdollPhysics::Update() {
  // Only the press itself counts, so holding the key gives one kick.
  if (!Engine::Input::GetKeyDown(Engine::KeyCode::Space)) return;
  if (Engine::Rigidbody* spine = _spineRigid.Get())
    spine->AddForce({0, SPINE_KICK, 0}, Engine::ForceMode::Impulse);
}

}  // namespace Zephlor::InGame::Enemy
