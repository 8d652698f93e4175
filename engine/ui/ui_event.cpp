/*
 * Reads wired calls from a document and runs them by method name. Reading checks the shape of the
 * JSON at once but defers finding the target, since the named object may not be built yet. The
 * deferred step and Invoke share FindReceiver, so both apply the same matching rule.
 */
#include "engine/ui/ui_event.h"

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Engine {
namespace {

// The component of `go` that registers `method` (of type `component` when named).
Component* FindReceiver(const GameObject& go, const std::string& component,
                        const std::string& method) {
  // Components are tried in their stored order and the first match wins, so naming a component
  // matters when two of them register the same method.
  for (const auto& c : go.Components()) {
    const TypeInfo* type = c->Type();
    if (!type || !type->FindMethod(method)) continue;
    if (!component.empty()) {
      // An unregistered component name matches nothing; it does not fall back to any component
      // with the method.
      const TypeInfo* wanted = TypeRegistry::Find(component);
      if (!wanted || !type->IsA(*wanted)) continue;
    }
    return c.get();
  }
  return nullptr;
}

}  // namespace

void PersistentCall::Invoke() const {
  GameObject* go = target.Get();
  if (!go) {
    Debug::LogError("[UIEvent - Invoke] the target of \"" + method + "\" is gone.");
    return;
  }
  // The receiver is looked up on every call rather than cached, so a component removed since
  // loading gives an error instead of a stale pointer.
  Component* receiver = FindReceiver(*go, component, method);
  if (!receiver) {
    Debug::LogError("[UIEvent - Invoke] \"" + go->Name() + "\" has no method \"" + method + "\".");
    return;
  }
  (*receiver->Type()->FindMethod(method))(*receiver);
}

bool FieldCodec<PersistentCall>::Read(PersistentCall& out, const Json& j, FieldReader& r) {
  if (!j.is_object())
    return r.Fail("expected {\"target\": {\"ref\": ...}, \"method\": ...}"), false;
  // Unknown keys are refused before anything is written to `out`, so a misspelt "component" is
  // reported rather than ignored.
  for (const auto& [key, value] : j.items()) {
    if (key != "target" && key != "method" && key != "component") {
      r.Push(key);
      r.Fail("unknown field");
      r.Pop();
      return false;
    }
  }
  const auto method = j.find("method");
  if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
    return r.Fail("expected a \"method\" name"), false;
  out.method = method->get<std::string>();
  if (const auto component = j.find("component"); component != j.end()) {
    r.Push("component");
    const bool ok = FieldCodec<std::string>::Read(out.component, *component, r);
    // The pop comes before the early return, to keep the reader's path balanced when the component
    // is bad.
    r.Pop();
    if (!ok) return false;
  }
  const auto target = j.find("target");
  if (target == j.end() || !target->is_object() || !target->contains("ref") ||
      !(*target)["ref"].is_string())
    return r.Fail("expected a \"target\": {\"ref\": \"Path/To/Object\"}"), false;
  // The callback holds `out` by reference, so that call must stay at the same address until the
  // deferred step runs; its target is unset until then. A non-empty string from the callback is
  // the error text, an empty one means success.
  r.Push("target");
  // The method must exist on the object once the document's objects are built.
  r.Defer((*target)["ref"].get<std::string>(), [&out](GameObject& go) -> std::string {
    if (!FindReceiver(go, out.component, out.method))
      return "the object \"" + go.Name() + "\" has no component with a method \"" + out.method +
             "\"";
    out.target = &go;
    return {};
  });
  r.Pop();
  return true;
}

// Being no template, this lets the codec of every UIEvent<Args...> share one body, as wired calls
// do not depend on the event's arguments.
bool ReadPersistentCalls(std::vector<PersistentCall>& out, const Json& j, FieldReader& r) {
  return FieldCodec<std::vector<PersistentCall>>::Read(out, j, r);
}

}  // namespace Engine
