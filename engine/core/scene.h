#pragma once
// A scene: a named set of root objects. Scenes are made and unloaded by SceneManager.

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
 public:
  ~Scene();
  const std::string& Name() const { return _name; }
  // Index in the build list, or -1 for scenes outside it.
  int BuildIndex() const { return _buildIndex; }
  bool IsLoaded() const { return _loaded; }
  // The root objects, valid for the duration of the call that asked.
  std::vector<GameObject*> RootObjects() const;
  int RootCount() const { return static_cast<int>(_roots.size()); }

 private:
  friend class SceneManager;
  friend class Runtime;
  friend class Transform;
  friend class GameObject;
  friend class Template;

  Scene(std::string name, int buildIndex);
  void AddRoot(std::unique_ptr<GameObject> object);
  std::unique_ptr<GameObject> TakeRoot(const GameObject* object);

  std::string _name;
  int _buildIndex = -1;
  bool _loaded = true;
  std::vector<std::unique_ptr<GameObject>> _roots;
};

}  // namespace Engine
