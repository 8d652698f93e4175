// The scenes' documents: the build list asset and "scenes/<name>" templates, handed to
// the scene manager, which sits below the assets and knows no documents.

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/scene_manager.h"

namespace Engine {
namespace {

constexpr std::string_view kBuildList = "build_scenes";

// The build list asset: { "scenes": ["LogoScene", "GameScene"] }.
std::vector<std::string> ReadBuildList() {
  auto list = Template::Load(kBuildList);
  std::vector<std::string> names;
  if (!list) return names;
  const Json& doc = list->Document();
  const auto scenes = doc.find("scenes");
  if (scenes == doc.end() || !scenes->is_array()) {
    Debug::LogError("[SceneManager] " + Resources::FileOf(kBuildList, ".json").string() +
                    ": /scenes: expected an array of scene names");
    return names;
  }
  for (const auto& s : *scenes) {
    if (s.is_string()) names.push_back(s.get<std::string>());
  }
  return names;
}

std::function<bool(Scene&)> OpenScene(const std::string& name) {
  auto document = Template::Load("scenes/" + name);
  if (!document) return nullptr;
  return [document](Scene& scene) { return document->InstantiateInto(scene); };
}

[[maybe_unused]] const bool kSourceInstalled =
    (SceneManager::SetSceneSource({&ReadBuildList, &OpenScene}), true);

}  // namespace
}  // namespace Engine
