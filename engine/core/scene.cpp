/*
 * Owns a scene's root objects through unique pointers and hands that ownership in or out, so a
 * root can move between scenes without being destroyed.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/game_object.h"

namespace Engine {

Scene::Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

// Defined here because destroying the owned roots needs the complete GameObject type, which the
// header only declares.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  roots.reserve(_roots.size());
  for (const auto& r : _roots) roots.push_back(r.get());
  return roots;
}

void Scene::AddRoot(std::unique_ptr<GameObject> object) {
  object->_scene = this;
  object->_transform->AttachTo(nullptr);
  _roots.push_back(std::move(object));
}

std::unique_ptr<GameObject> Scene::TakeRoot(const GameObject* object) {
  auto it = std::find_if(_roots.begin(), _roots.end(),
                         [object](const auto& p) { return p.get() == object; });
  // An object that is not a root here, such as a child, gives null.
  if (it == _roots.end()) return nullptr;
  auto owned = std::move(*it);
  _roots.erase(it);
  return owned;
}

}  // namespace Engine
