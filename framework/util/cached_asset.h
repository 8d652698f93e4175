#pragma once
// A cache of loaded assets of one type, by resource path. Releasing an asset drops the
// cache's hold and the resource store's; an asset still held elsewhere lives on until
// its last holder lets go. Templates (the scene-object type) are only forgotten, never
// released one by one.

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"

namespace Quillfen::Util {

template <class T>
class CachedAsset {
 public:
  // Whether entries are released one by one (every asset type but templates).
  static constexpr bool isUnloadable = !std::is_same_v<T, Engine::Template>;

  bool IsCached(std::string_view path) const { return _assets.contains(std::string(path)); }

  // The cached asset, else the one loaded from `path`; null, logged, when `path` is
  // empty or names no asset (nothing is cached then, so a later call tries again).
  std::shared_ptr<const T> Get(std::string_view path) {
    if (path.empty()) {
      Engine::Debug::LogError("Get : " + std::string(path) + "가 Empty 입니다.");
      return nullptr;
    }
    if (const auto it = _assets.find(std::string(path)); it != _assets.end()) return it->second;
    if (!Engine::Resources::Exists<T>(path)) {
      Engine::Debug::LogError("Get : " + std::string(path) + "는 존재하지 않는 Asset 입니다.");
      return nullptr;
    }
    std::shared_ptr<const T> asset = Engine::Resources::Load<T>(path);
    if (asset) _assets.emplace(std::string(path), asset);
    return asset;
  }
  // Loads ahead of use.
  void Caching(std::string_view path) { Get(path); }
  void Caching(std::span<const std::string> paths) {
    for (const std::string& path : paths) Get(path);
  }

  void Remove(std::string_view path) {
    if (path.empty()) {
      Engine::Debug::LogWarning("Remove : path가 Empty 입니다.");
      return;
    }
    const auto it = _assets.find(std::string(path));
    if (it == _assets.end()) return;
    if constexpr (isUnloadable) Engine::Resources::Unload<T>(path);
    _assets.erase(it);
  }
  // Forgets every entry, then has the resource store drop every asset no one holds.
  void Clear() {
    if constexpr (isUnloadable) {
      for (const auto& [path, asset] : _assets) Engine::Resources::Unload<T>(path);
    }
    _assets.clear();
    Engine::Resources::UnloadUnusedAssets();
  }

 private:
  std::unordered_map<std::string, std::shared_ptr<const T>> _assets;
};

}  // namespace Quillfen::Util
