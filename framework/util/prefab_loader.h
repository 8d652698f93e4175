#pragma once
// Templates of a component type by integer id: each type is given a resource path
// pattern in which "{0}" stands for the id ("items/coin_{0}"); a template is loaded
// through it on first use and kept until ClearAllPrefabs forgets it. A template counts
// as one of T only when its root object carries a T. One instance for the whole run.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/template.h"
#include "engine/core/type_info.h"

namespace Quillfen::Util {

class PrefabLoader {
 public:
  static PrefabLoader& Instance();
  // Forgets the instance and everything it holds (tests).
  static void ResetInstance();

  // Sets the pattern of types[i] to pathFormats[i]; empty or unequal lists are logged
  // and change nothing.
  void AddResourcePathes(const std::vector<std::type_index>& types,
                         const std::vector<std::string>& pathFormats);
  // The template of T with `id`, loaded through T's pattern on first use; null, logged,
  // when T has no pattern or nothing loads (a later call tries again).
  template <class T>
  std::shared_ptr<const Engine::Template> GetPrefab(int id) {
    return GetPrefab(std::type_index(typeid(T)), Engine::TypeRegistry::Of<T>(), NameOf<T>(), id);
  }
  // Forgets every template of T loaded so far.
  template <class T>
  void ClearAllPrefabs() {
    _resourceSetSet[std::type_index(typeid(T))].clear();
  }

  // The pattern with every literal "{0}" replaced by the decimal `id`; other braces stay.
  static std::string FormatPath(std::string_view pattern, int id);

 private:
  template <class T>
  static std::string NameOf() {
    const Engine::TypeInfo* info = Engine::TypeRegistry::Of<T>();
    return info ? info->name : typeid(T).name();
  }
  std::shared_ptr<const Engine::Template> GetPrefab(std::type_index type,
                                                    const Engine::TypeInfo* info,
                                                    const std::string& typeName, int id);

  std::map<std::type_index, std::map<int, std::shared_ptr<const Engine::Template>>>
      _resourceSetSet;
  std::map<std::type_index, std::string> _resourcePathSet;
};

}  // namespace Quillfen::Util
