#pragma once
// What a component header needs to declare its serialised fields: the type record,
// the names of the builders and of the field codecs, and Json as a declared name.
// The builders, the codecs and the JSON library itself are in type_registry.h, which
// only the .cpp that registers a type (or reads a document) includes: see there for
// how a type registers.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/core/json_fwd.h"

namespace Engine {

class GameObject;

// ---- hooks ----
enum HookBits : std::uint8_t {
  kHookUpdate = 1,
  kHookFixedUpdate = 2,
  kHookLateUpdate = 4,
  kHookTriggerEnter = 8,
  kHookCollisionEnter = 16,
};

// Which per-frame and contact hooks T overrides: a member pointer to a hook that T does
// not override has Component's type.
template <class T>
constexpr std::uint8_t HookMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= kHookLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)>)
    mask |= kHookTriggerEnter;
  if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter),
                                void (Component::*)(const Collision&)>)
    mask |= kHookCollisionEnter;
  return mask;
}

// ---- reading field values ----

// What a field codec may ask of the document reader.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  // Reports a fault in the value being read (the reader adds file and JSON path).
  virtual void Fail(std::string message) = 0;
  // Resolves an object path of the document once every object exists; `assign`
  // returns an empty string on success or the fault.
  virtual void Defer(std::string path, std::function<std::string(GameObject&)> assign) = 0;
  // Enters and leaves a member or element, for the JSON path of faults.
  virtual void Push(std::string_view key) = 0;
  virtual void Pop() = 0;
};

// How a member type is read from a document. Each supported type has a specialisation
// with `static bool Read(M& out, const Json& value, FieldReader& reader)`; a header may
// declare one for its own type and define Read in its .cpp.
template <class M, class Enable = void>
struct FieldCodec;

// Reads an object reference, {"ref": "Root/Child"} or null: null reads as none (true,
// `assign` not called); a path is resolved once every object of the document exists and
// handed to `assign`, which returns an empty string or the fault. Field codecs of
// handle types use it.
bool ReadObjectReference(const Json& j, FieldReader& r,
                         std::function<std::string(GameObject&)> assign);

struct FieldInfo {
  std::string name;
  std::function<bool(void* object, const Json& value, FieldReader& reader)> read;
};

struct TypeInfo {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;  // empty: not made from documents
  std::uint8_t hooks = 0;
  std::vector<FieldInfo> fields;
  std::map<std::string, std::function<void(Component&)>, std::less<>> methods;
  const TypeInfo* (*base)() = nullptr;

  const FieldInfo* FindField(std::string_view field) const;
  const std::function<void(Component&)>* FindMethod(std::string_view method) const;
  // True when this type is `other` or derives from it.
  bool IsA(const TypeInfo& other) const;
};

// Builders of field tables (defined in type_registry.h): a component type declares
// `static void Reflect(TypeBuilder<T>&)`, a plain struct used as a field value
// `static void Reflect(StructBuilder<S>&)`.
template <class S, bool kComponent>
class FieldTableBuilder;
template <class S>
using StructBuilder = FieldTableBuilder<S, false>;
template <class T>
class TypeBuilder;

class TypeRegistry {
 public:
  // The registered type named `name`, or null.
  static const TypeInfo* Find(std::string_view name);
  // The registered type of T, or null when T was not registered.
  template <class T>
  static const TypeInfo* Of() {
    return Slot<T>::info;
  }

  // Registers T under the last part of `qualifiedName` (defined in type_registry.h;
  // ENGINE_REGISTER_COMPONENT calls it).
  template <class T>
  static bool Register(std::string_view qualifiedName);

 private:
  template <class T>
  struct Slot {
    static inline const TypeInfo* info = nullptr;
  };
  static bool Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace Engine
