/*
 * Static front to the one PhysicsWorld, which holds gravity and the layer matrix itself, so both
 * outlast a rebuild of the Bullet world.
 */
#include "engine/physics/physics.h"

#include "engine/core/engine_state.h"
#include "engine/physics/physics_world.h"

namespace Engine {

Vector3 Physics::Gravity() {
  return Detail::PhysicsWorld::Instance().Gravity();
}

void Physics::SetGravity(Vector3 gravity) {
  Detail::PhysicsWorld::Instance().SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
  // A real change takes effect at the next step, when every object is re-added, since Bullet
  // filters pairs only as they form.
  Detail::PhysicsWorld::Instance().IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
  return Detail::PhysicsWorld::Instance().GetIgnoreLayerCollision(layer1, layer2);
}

void Physics::ResetSettings() {
  Detail::PhysicsWorld::Instance().ResetSettings();
}

int Physics::SimulatedObjectCount() {
  // Zero until a first collider or body is enabled.
  return Detail::PhysicsWorld::Instance().BulletObjectCount();
}

ENGINE_RESET_WITH_RUNTIME(Physics, &Physics::ResetSettings)

}  // namespace Engine
