/*
 * Turns a type and an integer id into a loaded template. AddResourcePathes fills a table of path
 * patterns by type; GetPrefab looks in that type's cache first and, on a miss, formats the
 * pattern, loads the template, checks its root and stores it. Only successes are stored, so a
 * failed id goes through the whole lookup again next time.
 */
#include "framework/util/prefab_loader.h"

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace Quillfen::Util {

namespace {
std::unique_ptr<PrefabLoader> instance;
}

// Made on the first call. A reference kept across ResetInstance dangles, so fetch it anew each
// time.
PrefabLoader& PrefabLoader::Instance() {
  if (!instance) instance = std::make_unique<PrefabLoader>();
  return *instance;
}

void PrefabLoader::ResetInstance() { instance.reset(); }

void PrefabLoader::AddResourcePathes(const std::vector<std::type_index>& types,
                                     const std::vector<std::string>& pathFormats) {
  if (types.empty() || pathFormats.empty() || types.size() != pathFormats.size()) {
    Engine::Debug::LogError("[PrefabLoader.AddResourcePathes] 매개변수가 정상적이지 않습니다.");
    return;
  }
  // A second pattern for the same type replaces the first, but templates already cached for that
  // type stay until ClearAllPrefabs.
  for (std::size_t i = 0; i < types.size(); ++i) _resourcePathSet[types[i]] = pathFormats[i];
}

std::string PrefabLoader::FormatPath(std::string_view pattern, int id) {
  constexpr std::string_view kPlaceholder = "{0}";
  const std::string number = std::to_string(id);
  std::string path;
  // A single pass, so inserted digits are not scanned again: "items/coin_{0}" with id 7 gives
  // "items/coin_7".
  for (std::size_t at = 0; at < pattern.size();) {
    if (pattern.substr(at, kPlaceholder.size()) == kPlaceholder) {
      path += number;
      at += kPlaceholder.size();
    } else {
      path += pattern[at++];
    }
  }
  return path;
}

std::shared_ptr<const Engine::Template> PrefabLoader::GetPrefab(std::type_index type,
                                                                const Engine::TypeInfo* info,
                                                                const std::string& typeName,
                                                                int id) {
  // Makes an empty cache for a type not met before; map nodes do not move, so the reference still
  // holds at the emplace below.
  auto& loaded = _resourceSetSet[type];
  if (const auto it = loaded.find(id); it != loaded.end()) return it->second;
  const auto pattern = _resourcePathSet.find(type);
  if (pattern == _resourcePathSet.end()) {
    Engine::Debug::LogError(
        "[PrefabLoader.GetPrefab] pathFormat 이 지정되지 않은 리소스를 로드하려 합니다. type: " +
        typeName);
    return nullptr;
  }
  const std::string path = FormatPath(pattern->second, id);
  std::shared_ptr<const Engine::Template> prefab;
  if (Engine::Resources::Exists<Engine::Template>(path)) prefab = Engine::Template::Load(path);
  // Without type info the root check is skipped and whatever template loaded is accepted.
  if (prefab && info && !prefab->RootDeclares(*info)) prefab.reset();
  if (!prefab) {
    Engine::Debug::LogError("[PrefabLoader.GetPrefab] 프리팹 로드에 실패했습니다. type: " + typeName +
                            ",  path: " + path);
    return nullptr;
  }
  loaded.emplace(id, prefab);
  return prefab;
}

}  // namespace Quillfen::Util
