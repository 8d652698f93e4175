#pragma once
// A live copy of a template seen as its root component: the managers and stages made
// from templates all want the copy only when it carries their component.

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace Zephlor::Common {

// Copies `origin` and returns the T of the copy's root object. When the copy fails or
// its root has no T, returns null and leaves nothing behind (the copy is destroyed at
// the end of the frame).
template <class T>
T* InstantiateAs(const Engine::Template& origin) {
  Engine::GameObject* copy = origin.Instantiate();
  T* component = copy ? copy->GetComponent<T>() : nullptr;
  if (copy && !component) Engine::Destroy(copy);
  return component;
}

}  // namespace Zephlor::Common
