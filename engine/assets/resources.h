#pragma once
// The resource store: assets by resource path ("StageManager", "stages/stage_01"),
// read from the asset folder and kept once loaded. An asset type T provides
//   static constexpr std::string_view kExtension;                      // ".json"
//   static std::shared_ptr<const T> FromFile(std::string path, const std::filesystem::path& file);
// and is loaded with Resources::Load<T>(path).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/core/paths.h"

namespace Engine {

class Resources {
 public:
  // The asset at `path`, loaded on first use; null (with a logged error) when the file
  // is missing or bad. Failures are not remembered, so a mended file loads next time.
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    const Key key{std::type_index(typeid(T)), std::string(path)};
    if (auto it = _cache.find(key); it != _cache.end())
      return std::static_pointer_cast<const T>(it->second);
    std::filesystem::path file = FileOf(path, T::kExtension);
    std::shared_ptr<const T> asset = T::FromFile(std::string(path), file);
    if (asset) _cache.emplace(key, asset);
    return asset;
  }
  // Whether an asset of type T is at `path` (already loaded, or its file is there),
  // without loading it or logging anything.
  template <class T>
  static bool Exists(std::string_view path) {
    if (_cache.contains(Key{std::type_index(typeid(T)), std::string(path)})) return true;
    return IsFile(FileOf(path, T::kExtension));
  }
  // Drops the store's hold on the asset of type T at `path`; holders elsewhere keep
  // theirs, and the next Load reads the file again.
  template <class T>
  static void Unload(std::string_view path) {
    _cache.erase(Key{std::type_index(typeid(T)), std::string(path)});
  }
  // Drops every asset that no one but the store holds; returns how many went.
  static std::size_t UnloadUnusedAssets();
  // The file a resource path names.
  static std::filesystem::path FileOf(std::string_view path, std::string_view extension);
  // Forgets every loaded asset (tests, asset reloads).
  static void Clear() { _cache.clear(); }

 private:
  using Key = std::pair<std::type_index, std::string>;
  static bool IsFile(const std::filesystem::path& file);
  static inline std::map<Key, std::shared_ptr<const void>> _cache;
};

}  // namespace Engine
