/*
 * Builds game objects and keeps their ownership: a parent's transform owns its child objects, a
 * scene owns the roots, and each object owns its components, the transform first among them.
 * Changes to the hierarchy, components or active state are recorded here before Runtime is told,
 * so it sees the finished state.
 */
#include "engine/core/game_object.h"

#include "engine/core/runtime.h"
#include "engine/core/scene_manager.h"

namespace Engine {

GameObject::GameObject(std::string name, std::size_t components) : _name(std::move(name)) {
  // Room for the transform as well as the expected components, so adding that many does not
  // reallocate.
  _components.reserve(1 + components);
  auto transform = std::unique_ptr<Transform>(new Transform());
  _transform = transform.get();
  _transform->_gameObject = this;
  // Set as already awoken and started, since the transform does not pass through Attach and
  // OnComponentAdded as other components do.
  _transform->_awoken = true;
  _transform->_started = true;
  _components.push_back(std::move(transform));
}

GameObject::~GameObject() {
  // Children go before this object's components, the transform that owns them last.
  _transform->_children.clear();
  while (_components.size() > 1) _components.pop_back();
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string name, std::size_t components) {
  return std::unique_ptr<GameObject>(new GameObject(std::move(name), components));
}

GameObject* GameObject::Create(std::string name, Transform* parent) {
  auto owned = CreateDetached(std::move(name));
  GameObject* go = owned.get();
  if (parent) {
    go->_transform->AttachTo(parent);
    go->_scene = parent->GetGameObject()->_scene;
    parent->_children.push_back(std::move(owned));
  } else {
    SceneManager::ActiveScene()->AddRoot(std::move(owned));
  }
  // Comes last, once the object has its owner and its place in the hierarchy.
  Runtime::Adopt(*go);
  return go;
}

// Read from the topmost ancestor, so the answer does not depend on this object's own copy being
// current.
Scene* GameObject::GetScene() const {
  const Transform* t = _transform;
  while (t->Parent()) t = t->Parent();
  return t->GetGameObject()->_scene;
}

void GameObject::SetActive(bool active) {
  if (_activeSelf == active) return;
  _activeSelf = active;
  // Shown again, the whole branch is laid out afresh; hidden, its parent's group closes up.
  _transform->MarkLayout(Transform::kLayoutBranch);
  const Transform* parent = _transform->Parent();
  // A root has no parent to hide it, so it counts as being under an active one.
  Runtime::RefreshActive(*this, parent ? parent->GetGameObject()->ActiveInHierarchy() : true);
}

void GameObject::Attach(std::unique_ptr<Component> component, const TypeInfo* type,
                        std::uint8_t hooks) {
  // Taken before the move below empties the pointer; the component itself stays where it is in
  // memory.
  Component& c = *component;
  c._gameObject = this;
  c._type = type;
  _components.push_back(std::move(component));
  _transform->MarkLayout(Transform::kLayoutSelf);
  Runtime::OnComponentAdded(c, hooks);
}

Component* GameObject::AddComponent(const TypeInfo& type) {
  if (!type.create) return nullptr;
  auto component = type.create();
  Component* raw = component.get();
  Attach(std::move(component), &type, type.hooks);
  return raw;
}

void GameObject::SetLayer(int layer) {
  if (layer == _layer) return;
  _layer = layer;
  _transform->NoteChange();
}

}  // namespace Engine
