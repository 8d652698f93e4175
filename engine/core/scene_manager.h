#pragma once
// Scenes by build index or name. The build list is the asset "build_scenes" (an array
// of scene names); scene N is built from the document "scenes/<name>". Loading
// replaces the active scene at the end of the current frame; objects marked to
// survive loads live in a scene of their own. The documents are the asset layer's
// business: it installs the scene source below when the program starts.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/scene.h"

namespace Engine {

class SceneManager {
 public:
  // Where scenes come from (engine/assets/scene_documents.cpp): the build list, and for
  // a scene's name what builds its objects into a scene, or nothing (logged) when its
  // document cannot be loaded.
  struct SceneSource {
    std::vector<std::string> (*buildList)() = nullptr;
    std::function<bool(Scene&)> (*open)(const std::string& name) = nullptr;
  };
  static void SetSceneSource(SceneSource source);

  // The scene that new objects go into.
  static Scene* ActiveScene();
  // The scene of objects that survive loads.
  static Scene* PersistentScene();

  // Replaces the build list (tests; otherwise read from the asset on first use).
  static void SetBuildScenes(std::vector<std::string> names);
  static const std::vector<std::string>& BuildScenes();
  static int SceneCountInBuildSettings() { return static_cast<int>(BuildScenes().size()); }

  // Requests a load; it happens at the end of the frame. Unknown scenes are logged
  // and ignored. Returns false for an unknown scene.
  static bool LoadScene(int buildIndex);
  static bool LoadScene(std::string_view name);
  // Loads at once (start-up, tests): outside the frame loop only.
  static bool LoadSceneNow(int buildIndex);

  // Performs a requested load (called by the frame loop).
  static void ProcessPendingLoad();
  // Forgets all scenes and their objects' memory (the runtime runs the callbacks).
  static void Reset();
  // Moves a root object into the persistent scene.
  static void MarkPersistent(GameObject* object);

  // Every loaded scene: the active one first, the persistent one last.
  static std::vector<Scene*> LoadedScenes();

 private:
  static Scene* EnsureActive();

  static inline std::unique_ptr<Scene> _active;
  static inline std::unique_ptr<Scene> _persistent;
  static inline std::vector<std::string> _buildScenes;
  static inline bool _buildScenesLoaded = false;
  static inline int _pendingLoad = -1;
};

}  // namespace Engine
