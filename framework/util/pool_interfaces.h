#pragma once
// The two interfaces of the object pools: IPoolBase reaches any pool without knowing
// its element type; IPoolObject is what an item implements to hear about its life in
// the pool (the Object Pool pattern, with the pool telling each item when it changes
// hands).

#include <any>

#include "engine/core/object.h"

namespace Quillfen::Util {

// Every pool. A pool is an engine object so that items can hold it by weak handle.
class IPoolBase : public Engine::Object {
 public:
  // An argument of the pool's item type is passed on to the typed operation; any other
  // value counts as no item (Contains gives false, the others do nothing).
  virtual bool Contains(const std::any& item) const = 0;
  virtual void Return(const std::any& item) = 0;
  virtual void Terminate(const std::any& item) = 0;
};

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;

  // The pool the item belongs to, empty outside a pool (set before OnGenerate, cleared
  // after OnTerminate).
  Engine::Ref<IPoolBase> OwnPool() const { return _ownPool; }
  void SetOwnPool(Engine::Ref<IPoolBase> pool) { _ownPool = pool; }

  // Called by the pool after its own hook of the same name.
  virtual void OnGenerate() {}
  virtual void OnGet() {}
  virtual void OnReturn() {}
  virtual void OnTerminate() {}

 private:
  Engine::Ref<IPoolBase> _ownPool;
};

}  // namespace Quillfen::Util
