#pragma once
// A named object in a scene: a transform, a layer, an active flag and components.

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/component_cast.h"
#include "engine/core/transform.h"
#include "engine/core/type_info.h"

namespace Engine {

class Scene;

class GameObject final : public Object {
 public:
  // ---- creation ----
  // A new empty object, under `parent` or at the root of the active scene.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
  ~GameObject() override;

  // ---- identity ----
  const std::string& Name() const override { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  int Layer() const { return _layer; }
  void SetLayer(int layer);
  Scene* GetScene() const;

  // ---- activity ----
  bool ActiveSelf() const { return _activeSelf; }
  bool ActiveInHierarchy() const { return _activeInHierarchy; }
  void SetActive(bool active);

  // ---- components ----
  Transform* GetTransform() const { return _transform; }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T> && !std::is_same_v<T, Transform>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    Attach(std::move(component), TypeRegistry::Of<T>(), HookMaskOf<T>());
    return raw;
  }
  // Adds a component of a registered type; null if the type cannot be made.
  Component* AddComponent(const TypeInfo& type);

  template <class T>
  T* GetComponent() const {
    for (const auto& c : _components)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->_destroying) return t;
    return nullptr;
  }
  template <class T>
  void GetComponents(std::vector<T*>& out) const {
    for (const auto& c : _components)
      if (auto* t = ComponentCast<T>(c.get()); t && !c->_destroying) out.push_back(t);
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
  // Several types in one walk of the tree: each list gets what GetComponentsInChildren
  // gives for its type, in the same order.
  template <class... T>
  void GetComponentsInChildren(bool includeInactive, std::vector<T*>&... out) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // The components in the order they were added; the transform is first.
  const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

  // True once the object has been handed to the runtime (lifecycle calls run).
  bool IsLive() const { return _live; }
  bool IsDestroying() const { return _destroying; }

 private:
  friend class Runtime;
  friend class Transform;
  friend class Scene;
  friend class SceneManager;
  friend class TemplateBuilder;
  friend class Template;

  // `components`: room for that many components besides the transform.
  explicit GameObject(std::string name, std::size_t components = 0);
  // An object outside any scene, with no lifecycle calls until the runtime adopts it.
  static std::unique_ptr<GameObject> CreateDetached(std::string name, std::size_t components = 0);
  void Attach(std::unique_ptr<Component> component, const TypeInfo* type, std::uint8_t hooks);

  std::string _name;
  int _layer = 0;
  bool _activeSelf = true;
  bool _activeInHierarchy = false;
  bool _live = false;
  bool _destroying = false;
  bool _renewed = false;  // its components take their places anew when it next wakes
  Scene* _scene = nullptr;  // the scene holding this object's root
  Transform* _transform = nullptr;
  std::vector<std::unique_ptr<Component>> _components;
};

// ---- template definitions ----

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : _transform->_children)
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
  if (!includeInactive && !_activeInHierarchy) return;
  GetComponents<T>(out);
  for (const auto& child : _transform->_children)
    child->GetComponentsInChildren<T>(out, includeInactive);
}

template <class... T>
void GameObject::GetComponentsInChildren(bool includeInactive, std::vector<T*>&... out) const {
  if (!includeInactive && !_activeInHierarchy) return;
  for (const auto& c : _components) {
    if (c->_destroying) continue;
    const auto collect = [&c](auto& list) {
      using U = std::remove_pointer_t<typename std::remove_reference_t<decltype(list)>::value_type>;
      if (auto* t = ComponentCast<U>(c.get())) list.push_back(t);
    };
    (collect(out), ...);
  }
  for (const auto& child : _transform->_children)
    child->GetComponentsInChildren(includeInactive, out...);
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  for (const Transform* t = _transform; t; t = t->Parent()) {
    const GameObject* go = t->GetGameObject();
    if (!includeInactive && !go->_activeInHierarchy) continue;
    if (T* found = go->GetComponent<T>()) return found;
  }
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return _gameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return _gameObject->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return _gameObject->GetComponentInChildren<T>(includeInactive);
}

}  // namespace Engine
