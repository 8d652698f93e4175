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
#include <functional>
#include <typeinfo>

#include "engine/core/paths.h"

namespace Engine {

class Resources {
 public:
  // The asset at `path`, loaded on first use; null (with a logged error) when the file
  // is missing or bad. Failures are not remembered, so a mended file loads next time.
  template <class T>
  static std::shared_ptr<const T> Load(std::string_view path) {
    if (auto it = _cache.find(KeyOf<T>(path)); it != _cache.end())
      return std::static_pointer_cast<const T>(it->second);
    std::filesystem::path file = FileOf(path, T::kExtension);
    std::shared_ptr<const T> asset = T::FromFile(std::string(path), file);
    if (asset) _cache.emplace(Key{&typeid(T), std::string(path)}, asset);
    return asset;
  }
  // Whether the asset at `path` is loaded or has a file, without loading it and without
  // a word in the log: for callers that report a missing asset in their own terms. A
  // type whose files may have several extensions provides
  //   static bool HasFile(const std::filesystem::path& fileWithDefaultExtension);
  template <class T>
  static bool Exists(std::string_view path) {
    if (_cache.contains(KeyOf<T>(path))) return true;
    const std::filesystem::path file = FileOf(path, T::kExtension);
    if constexpr (requires { T::HasFile(file); }) {
      return T::HasFile(file);
    } else {
      std::error_code ec;
      return std::filesystem::is_regular_file(file, ec);
    }
  }
  // The asset at `path` if it is loaded already, else null; never loads.
  template <class T>
  static std::shared_ptr<const T> Find(std::string_view path) {
    const auto it = _cache.find(KeyOf<T>(path));
    return it == _cache.end() ? nullptr : std::static_pointer_cast<const T>(it->second);
  }
  // Drops the store's hold on the asset of type T at `path`; holders elsewhere keep
  // theirs, and the next Load reads the file again.
  template <class T>
  static void Unload(std::string_view path) {
    if (const auto it = _cache.find(KeyOf<T>(path)); it != _cache.end()) _cache.erase(it);
  }
  // Drops every asset that no one but the store holds; returns how many went.
  static std::size_t UnloadUnusedAssets();
  // The file a resource path names.
  static std::filesystem::path FileOf(std::string_view path, std::string_view extension);
  // Forgets every loaded asset (tests, asset reloads).
  static void Clear() { _cache.clear(); }

 private:
  // Assets are kept by type and path, and looked up by a view of the path: a look-up
  // makes no string and compares types by address (each type has one description).
  struct Key {
    const std::type_info* type;
    std::string path;
  };
  struct KeyView {
    const std::type_info* type;
    std::string_view path;
  };
  struct KeyOrder {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      if (a.type != b.type) return std::less<const std::type_info*>{}(a.type, b.type);
      return std::string_view(a.path) < std::string_view(b.path);
    }
  };
  template <class T>
  static KeyView KeyOf(std::string_view path) {
    return {&typeid(T), path};
  }
  static inline std::map<Key, std::shared_ptr<const void>, KeyOrder> _cache;
};

}  // namespace Engine
