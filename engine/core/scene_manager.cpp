/*
 * Keeps an active and a persistent scene, each made when first asked for, and replaces the active
 * one when a load is due. LoadScene only checks and records an index; ProcessPendingLoad later
 * passes it to LoadSceneNow, which gets a builder from the installed source, tears down the old
 * scene and fills a new one. The source has to be installed before the build list is first read,
 * because even an empty list is cached until Reset.
 */
#include "engine/core/scene_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace Engine {

namespace {

// A function-local static is constructed on first use, so a source can be installed even during
// another file's static initialisation.
SceneManager::SceneSource& Source() {
  static SceneManager::SceneSource source;
  return source;
}

}  // namespace

void SceneManager::SetSceneSource(SceneSource source) { Source() = source; }

Scene* SceneManager::EnsureActive() {
  // Scene's constructor is private to its friends, so std::make_unique could not call it.
  if (!_active) _active.reset(new Scene("Untitled", -1));
  return _active.get();
}

Scene* SceneManager::ActiveScene() { return EnsureActive(); }

Scene* SceneManager::PersistentScene() {
  if (!_persistent) _persistent.reset(new Scene("DontDestroyOnLoad", -1));
  return _persistent.get();
}

void SceneManager::SetBuildScenes(std::vector<std::string> names) {
  _buildScenes = std::move(names);
  _buildScenesLoaded = true;
}

const std::vector<std::string>& SceneManager::BuildScenes() {
  if (!_buildScenesLoaded) {
    _buildScenes = Source().buildList ? Source().buildList() : std::vector<std::string>{};
    _buildScenesLoaded = true;
  }
  return _buildScenes;
}

bool SceneManager::LoadScene(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Debug::LogError("[SceneManager.LoadScene] no scene at build index " +
                    std::to_string(buildIndex));
    return false;
  }
  // A later request in the same frame overwrites this one: asking for 1 and then 2 loads only 2.
  _pendingLoad = buildIndex;
  return true;
}

bool SceneManager::LoadScene(std::string_view name) {
  const auto& scenes = BuildScenes();
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == name) return LoadScene(static_cast<int>(i));
  Debug::LogError("[SceneManager.LoadScene] no scene named \"" + std::string(name) +
                  "\" in the build list");
  return false;
}

void SceneManager::ProcessPendingLoad() {
  if (_pendingLoad < 0) return;
  // Cleared before loading, so a request made by a callback during the load is kept for the next
  // call.
  const int index = std::exchange(_pendingLoad, -1);
  LoadSceneNow(index);
}

bool SceneManager::LoadSceneNow(int buildIndex) {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings()) {
    Debug::LogError("[SceneManager.LoadScene] no scene at build index " +
                    std::to_string(buildIndex));
    return false;
  }
  const std::string& name = BuildScenes()[static_cast<std::size_t>(buildIndex)];
  // The builder is obtained before the old scene is touched; if there is none, the current scene
  // stays as it was.
  const std::function<bool(Scene&)> build = Source().open ? Source().open(name) : nullptr;
  if (!build) return false;

  // The old scene goes first, with its OnDisable and OnDestroy calls.
  if (_active) {
    for (GameObject* go : _active->RootObjects()) Runtime::TearDown(*go);
    _active->_loaded = false;
    _active.reset();
  }
  // Installed before building, so ActiveScene already returns the new scene while the builder
  // runs.
  _active.reset(new Scene(name, buildIndex));
  if (!build(*_active)) {
    // Nothing of it was made: the scene stays empty, and the caller hears of it.
    Debug::LogError("[SceneManager.LoadScene] the scene \"" + name + "\" could not be built");
    return false;
  }
  return true;
}

void SceneManager::MarkPersistent(GameObject* object) {
  Scene* from = object->_scene;
  Scene* to = PersistentScene();
  if (!from || from == to) return;
  // TakeRoot gives null for a child object, which then stays where it is.
  if (auto owned = from->TakeRoot(object)) to->AddRoot(std::move(owned));
}

std::vector<Scene*> SceneManager::LoadedScenes() {
  std::vector<Scene*> scenes;
  if (_active) scenes.push_back(_active.get());
  if (_persistent) scenes.push_back(_persistent.get());
  return scenes;
}

void SceneManager::Reset() {
  _active.reset();
  _persistent.reset();
  _pendingLoad = -1;
  _buildScenes.clear();
  _buildScenesLoaded = false;
}

}  // namespace Engine
