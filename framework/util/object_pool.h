#pragma once
// A pool of scene components made as copies of a template document. Returned items
// have their object deactivated (while InactiveObject is true) and renewed, so that
// once active again their components start as a new copy's would; Get does not
// activate them: the caller, or the item's OnGet, does that. Terminated items have
// their object destroyed.

#include <functional>
#include <memory>
#include <utility>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "framework/util/pool_base.h"

namespace Quillfen::Util {

template <class T>
class ObjectPool : public PoolBase<Engine::Ref<T>, std::shared_ptr<const Engine::Template>> {
  using Base = PoolBase<Engine::Ref<T>, std::shared_ptr<const Engine::Template>>;

 public:
  using Origin_t = std::shared_ptr<const Engine::Template>;
  using Initializer = std::function<void(T&)>;

  // Whether returned items have their object deactivated.
  bool InactiveObject = true;

  // Items made by `generator`.
  ObjectPool(Origin_t origin, typename Base::Generator generator, int capacity)
      : Base(std::move(origin), std::move(generator), &ObjectPool::Terminator) {
    this->Setup(capacity);
  }
  // Items copied from `origin` under `initParent` (the scene root when empty).
  ObjectPool(Origin_t origin, Engine::Ref<Engine::Transform> initParent, int capacity)
      : ObjectPool(std::move(origin), initParent, Initializer{}, capacity) {}
  // The same, each copy then handed to `initializer`.
  ObjectPool(Origin_t origin, Engine::Ref<Engine::Transform> initParent, Initializer initializer,
             int capacity)
      : Base(std::move(origin), MakeCopier(initParent, std::move(initializer)),
             &ObjectPool::Terminator) {
    this->Setup(capacity);
  }

 protected:
  void OnReturn(const Engine::Ref<T>& item) override {
    Base::OnReturn(item);
    if (T* t = item.Get(); t && InactiveObject) {
      Engine::GameObject* go = t->GetGameObject();
      go->SetActive(false);
      Engine::Runtime::Renew(*go);
    }
  }

 private:
  static void Terminator(const Engine::Ref<T>& item) {
    if (T* t = item.Get()) Engine::Destroy(t->GetGameObject());
  }

  static typename Base::Generator MakeCopier(Engine::Ref<Engine::Transform> parent,
                                             Initializer initializer) {
    const bool hasParent = static_cast<bool>(parent);
    return [parent, hasParent, initializer = std::move(initializer)](
               const Origin_t& origin) -> Engine::Ref<T> {
      if (!origin || (hasParent && !parent)) return {};
      Engine::GameObject* copy = origin->Instantiate(parent.Get());
      if (!copy) return {};
      T* component = copy->GetComponent<T>();
      if (!component) {
        Engine::Debug::LogError("[ObjectPool] " + origin->Path() +
                                " 의 복사본에 풀의 컴포넌트가 없습니다.");
        Engine::Destroy(copy);
        return {};
      }
      if (initializer) initializer(*component);
      return Engine::Ref<T>(component);
    };
  }
};

}  // namespace Quillfen::Util
