#pragma once
// A weak handle to a component seen through an interface it implements. The engine's
// Ref<T> needs T to be an engine object; an interface is not, so this keeps the
// component's handle and casts on each read. In a document it is written like any
// reference, {"ref": "Path/To/Object"}, and names the first component of that object
// that implements the interface.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/type_info.h"

namespace Zephlor::Common {

template <class I>
class InterfaceRef {
 public:
  InterfaceRef() = default;
  // `component` must implement I; anything else gives an empty handle.
  explicit InterfaceRef(Engine::Component* component)
      : _component(dynamic_cast<I*>(component) ? component : nullptr) {}

  // The interface, or null when the handle is empty or the component is gone.
  I* Get() const { return dynamic_cast<I*>(_component.Get()); }
  I* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  Engine::Component* GetComponent() const { return _component.Get(); }
  void Reset() { _component.Reset(); }

  // The first component of `go` that implements I, or an empty handle.
  static InterfaceRef FindOn(const Engine::GameObject& go) {
    if (go.IsDestroying()) return {};
    for (const auto& c : go.Components())
      if (dynamic_cast<I*>(c.get())) return InterfaceRef(c.get());
    return {};
  }

 private:
  Engine::Ref<Engine::Component> _component;
};

}  // namespace Zephlor::Common

template <class I>
struct Engine::FieldCodec<Zephlor::Common::InterfaceRef<I>> {
  static bool Read(Zephlor::Common::InterfaceRef<I>& out, const Json& j, FieldReader& r) {
    out.Reset();
    return ReadObjectReference(j, r, [&out](GameObject& go) -> std::string {
      out = Zephlor::Common::InterfaceRef<I>::FindOn(go);
      if (!out) return "the object \"" + go.Name() + "\" has no component that can serve here";
      return {};
    });
  }
};
