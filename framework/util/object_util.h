#pragma once
// Copies of templates in the scene under a parent at a given local pose, optionally
// loading the template by resource path or by numeric key first and giving back a
// component of the copy; a safe destroy; a layer change down a whole hierarchy.
// Omitted pose arguments are position (0, 0, 0), scale (1, 1, 1) and no rotation, so
// the copy's local pose never depends on the template's own.

#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/math_types.h"
#include "framework/util/prefab_loader.h"

namespace Quillfen::Util {

class ObjectUtil {
 public:
  ObjectUtil() = delete;

  // A copy of `origin` under `parent` (the scene root when null) at the given local
  // pose; null, logged, when there is no template or the copy fails.
  static Engine::GameObject* Instantiate(const Engine::Template* origin, Engine::Transform* parent,
                                         Engine::Vector3 pos = Engine::Vector3(0),
                                         Engine::Vector3 scale = Engine::Vector3(1),
                                         Engine::Quaternion rot = Engine::Quaternion(1, 0, 0, 0));
  // The T on the root of such a copy; null, logged, when the copy fails or its root has
  // no T (the copy then stays in the scene).
  template <class T>
  static T* Instantiate(const Engine::Template* origin, Engine::Transform* parent,
                        Engine::Vector3 pos = Engine::Vector3(0),
                        Engine::Vector3 scale = Engine::Vector3(1),
                        Engine::Quaternion rot = Engine::Quaternion(1, 0, 0, 0)) {
    Engine::GameObject* copy = Instantiate(origin, parent, pos, scale, rot);
    if (!copy) {
      LogTypeError("[ObjectUtil.Instantiate] 오브젝트 생성에 실패했습니다. type: ", TypeNameOf<T>());
      return nullptr;
    }
    T* component = copy->GetComponent<T>();
    if (!component)
      LogTypeError("[ObjectUtil.Instantiate] 해당 컴포넌트를 찾을 수 없습니다. type: ",
                   TypeNameOf<T>());
    return component;
  }
  // The same, loading the template from a resource path first; null, silently, when
  // there is no template at `path`.
  template <class T>
  static T* LoadAndInstantiate(std::string_view path, Engine::Transform* parent,
                               Engine::Vector3 pos = Engine::Vector3(0),
                               Engine::Vector3 scale = Engine::Vector3(1),
                               Engine::Quaternion rot = Engine::Quaternion(1, 0, 0, 0)) {
    const std::shared_ptr<const Engine::Template> origin = LoadQuietly(path);
    return origin ? Instantiate<T>(origin.get(), parent, pos, scale, rot) : nullptr;
  }
  // The same, taking the template of T registered under `key` in the PrefabLoader;
  // null when it has none (it logs why).
  template <class T>
  static T* LoadAndInstantiate(int key, Engine::Transform* parent,
                               Engine::Vector3 pos = Engine::Vector3(0),
                               Engine::Vector3 scale = Engine::Vector3(1),
                               Engine::Quaternion rot = Engine::Quaternion(1, 0, 0, 0)) {
    const std::shared_ptr<const Engine::Template> origin =
        PrefabLoader::Instance().GetPrefab<T>(key);
    return origin ? Instantiate<T>(origin.get(), parent, pos, scale, rot) : nullptr;
  }

  // Destroys the object of `t` when both still exist.
  template <class T>
  static void SafeDestroy(Engine::Ref<T> t) {
    if (T* live = t.Get()) DestroyObjectOf(*live);
  }
  // Sets the layer of `go` and of everything below it.
  static void ChangeLayerWithAllChilds(Engine::GameObject* go, int layer);

  // The registered name of T, else its compiler's name.
  template <class T>
  static std::string TypeNameOf() {
    if constexpr (std::is_base_of_v<Engine::Component, T>) {
      if (const Engine::TypeInfo* info = Engine::TypeRegistry::Of<T>()) return info->name;
    }
    return typeid(T).name();
  }

 private:
  static std::shared_ptr<const Engine::Template> LoadQuietly(std::string_view path);
  static void LogTypeError(std::string_view message, const std::string& type);
  static void DestroyObjectOf(Engine::Component& component);
  static void DestroyObjectOf(Engine::GameObject& object);
};

}  // namespace Quillfen::Util
