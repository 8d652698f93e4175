/*
 * Carries the item along the belt each frame while spinning it, and hands it to its own pool once
 * it reaches _endX.
 */
#include "framework/util/demo/toolkit_pick_up.h"

#include <any>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"

namespace Quillfen::Util::Demo {

void ToolkitPickUp::Reflect(Engine::TypeBuilder<ToolkitPickUp>& t) {
  t.Field("_speed", &ToolkitPickUp::_speed);
  t.Field("_endX", &ToolkitPickUp::_endX);
}

void ToolkitPickUp::OnGet() { GetGameObject()->SetActive(true); }

void ToolkitPickUp::Update() {
  Engine::Transform* t = GetTransform();
  // World space keeps the path straight; in local space the rotation below would turn the
  // direction of travel with the item.
  t->Translate({_speed * static_cast<float>(Engine::Time::DeltaTime()), 0, 0}, Engine::Space::World);
  t->Rotate({0, 0, -180 * static_cast<float>(Engine::Time::DeltaTime())});
  if (t->Position().x < _endX) return;
  if (IPoolBase* pool = OwnPool().Get()) pool->Return(std::any(Engine::Ref<ToolkitPickUp>(this)));
}

}  // namespace Quillfen::Util::Demo

ENGINE_REGISTER_COMPONENT(Quillfen::Util::Demo::ToolkitPickUp);
