/*
 * Keeps one static handle to the current screen, stored as a component and cast back to the event
 * interface on reading.
 */
#include "framework/ui/uiv2/assign_helper.h"

#include "engine/core/component_cast.h"
#include "engine/core/log.h"

namespace Quillfen::UIv2 {

bool AssignHelper::MountUI(IClickEventable* script) {
  // A cross-cast between unrelated bases, which gives null for a null script. A refused mount
  // leaves the previous screen in place.
  auto* component = dynamic_cast<Engine::Component*>(script);
  if (!component || !component->GetGameObject()) {
    Engine::Debug::LogError(
        "[Quillfen.UIv2.AssignHelper.MountUI] UI 가 null 이거나 gameobject 가 null 입니다.");
    return false;
  }
  _mountedScript = component;
  return true;
}

void AssignHelper::UnmountUI(IClickEventable* script) {
  // The comparison lets an old screen unmount late, after its successor has mounted, without
  // clearing the successor.
  if (script && MountedUI() == script) _mountedScript.Reset();
}

IClickEventable* AssignHelper::MountedUI() {
  return Engine::ComponentCast<IClickEventable>(_mountedScript.Get());
}

}  // namespace Quillfen::UIv2
