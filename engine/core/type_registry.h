#pragma once
// Component types by name, with their serialised fields and their methods that can be
// called by name. A component type registers once, next to its definition:
//
//   class Spinner : public Engine::Component {
//    public:
//     static void Reflect(Engine::TypeBuilder<Spinner>& t) {
//       t.Field("_speed", &Spinner::_speed);
//       t.Field("_target", &Spinner::_target);      // Ref<Transform>: a path in the document
//       t.Method("Stop", &Spinner::Stop);           // for Invoke("Stop", 1.5)
//     }
//     ...
//   };
//   ENGINE_REGISTER_COMPONENT(Spinner);              // in the .cpp
//
// A derived type lists its base with t.Base<BaseType>(); the base's fields and methods
// are then found on the derived type as well. Plain structs used as field values
// declare `static void Reflect(Engine::StructBuilder<S>&)` the same way.

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/enum_names.h"
#include "engine/math/math_types.h"

namespace Engine {

class GameObject;
using Json = nlohmann::json;

// ---- hooks ----
enum HookBits : std::uint8_t { kHookUpdate = 1, kHookFixedUpdate = 2, kHookLateUpdate = 4 };

// Which per-frame hooks T overrides: a member pointer to a hook that T does not
// override has Component's type.
template <class T>
constexpr std::uint8_t HookMaskOf() {
  std::uint8_t mask = 0;
  if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) mask |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>)
    mask |= kHookFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>)
    mask |= kHookLateUpdate;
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

template <class M, class Enable = void>
struct FieldCodec;  // specialised below for each supported member type

template <class M>
concept Readable = requires(M& m, const Json& j, FieldReader& r) {
  { FieldCodec<M>::Read(m, j, r) } -> std::same_as<bool>;
};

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

// Builds the field table of a struct or component type S.
template <class S, bool kComponent>
class FieldTableBuilder {
 public:
  explicit FieldTableBuilder(std::vector<FieldInfo>& fields) : _fields(fields) {}

  template <class M, class C>
    requires std::is_base_of_v<C, S>
  void Field(std::string name, M C::*member) {
    static_assert(Readable<M>, "no FieldCodec for this member type");
    _fields.push_back({std::move(name), [member](void* object, const Json& value, FieldReader& r) {
                         return FieldCodec<M>::Read(Self(object)->*member, value, r);
                       }});
  }

 protected:
  static S* Self(void* object) {
    if constexpr (kComponent) {
      return static_cast<S*>(static_cast<Component*>(object));
    } else {
      return static_cast<S*>(object);
    }
  }
  std::vector<FieldInfo>& _fields;
};

template <class S>
using StructBuilder = FieldTableBuilder<S, false>;

template <class T>
class TypeBuilder : public FieldTableBuilder<T, true> {
 public:
  explicit TypeBuilder(TypeInfo& info) : FieldTableBuilder<T, true>(info.fields), _info(info) {}

  template <class B>
    requires std::is_base_of_v<B, T>
  void Base();

  template <class C>
    requires std::is_base_of_v<C, T>
  void Method(std::string name, void (C::*method)()) {
    _info.methods[std::move(name)] = [method](Component& c) { (static_cast<T&>(c).*method)(); };
  }

 private:
  TypeInfo& _info;
};

class TypeRegistry {
 public:
  // The registered type named `name`, or null.
  static const TypeInfo* Find(std::string_view name);
  // The registered type of T, or null when T was not registered.
  template <class T>
  static const TypeInfo* Of() {
    return Slot<T>::info;
  }

  template <class T>
  static bool Register(std::string_view qualifiedName) {
    auto info = std::make_unique<TypeInfo>();
    const auto colon = qualifiedName.rfind("::");
    info->name = std::string(colon == std::string_view::npos ? qualifiedName
                                                             : qualifiedName.substr(colon + 2));
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info->hooks = HookMaskOf<T>();
    if constexpr (requires(TypeBuilder<T>& b) { T::Reflect(b); }) {
      TypeBuilder<T> builder(*info);
      T::Reflect(builder);
    }
    Slot<T>::info = info.get();
    return Add(std::move(info));
  }

 private:
  template <class T>
  struct Slot {
    static inline const TypeInfo* info = nullptr;
  };
  static bool Add(std::unique_ptr<TypeInfo> info);
};

template <class T>
template <class B>
  requires std::is_base_of_v<B, T>
void TypeBuilder<T>::Base() {
  _info.base = &TypeRegistry::Of<B>;
}

// ---- codecs ----

template <>
struct FieldCodec<bool> {
  static bool Read(bool& out, const Json& j, FieldReader& r) {
    if (!j.is_boolean()) return r.Fail("expected true or false"), false;
    out = j.get<bool>();
    return true;
  }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static bool Read(I& out, const Json& j, FieldReader& r) {
    if (!j.is_number_integer()) return r.Fail("expected an integer"), false;
    if constexpr (std::is_signed_v<I>) {
      // Read as unsigned past the largest long long, which get<long long>() would wrap.
      if (j.is_number_unsigned() &&
          j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<I>::max()))
        return r.Fail("integer out of range"), false;
      const auto v = j.get<long long>();
      if (v < static_cast<long long>(std::numeric_limits<I>::min()) ||
          v > static_cast<long long>(std::numeric_limits<I>::max()))
        return r.Fail("integer out of range"), false;
      out = static_cast<I>(v);
    } else {
      if (j.is_number_unsigned() == false && j.get<long long>() < 0)
        return r.Fail("expected a non-negative integer"), false;
      const auto v = j.get<unsigned long long>();
      if (v > static_cast<unsigned long long>(std::numeric_limits<I>::max()))
        return r.Fail("integer out of range"), false;
      out = static_cast<I>(v);
    }
    return true;
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Read(F& out, const Json& j, FieldReader& r) {
    if (!j.is_number()) return r.Fail("expected a number"), false;
    const double v = j.get<double>();
    if (!(std::fabs(v) <= static_cast<double>(std::numeric_limits<F>::max())))
      return r.Fail("number out of range"), false;
    out = static_cast<F>(v);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(std::string& out, const Json& j, FieldReader& r) {
    if (!j.is_string()) return r.Fail("expected a string"), false;
    out = j.get<std::string>();
    return true;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(E& out, const Json& j, FieldReader& r) {
    if (j.is_string()) {
      if (auto v = EnumFromName<E>(j.get<std::string>())) {
        out = *v;
        return true;
      }
      return r.Fail("unknown value \"" + j.get<std::string>() + "\""), false;
    }
    using U = std::underlying_type_t<E>;
    U raw{};
    if (!FieldCodec<U>::Read(raw, j, r)) return false;
    out = static_cast<E>(raw);
    return true;
  }
};

namespace Detail {
bool ReadFloats(float* out, std::size_t count, const Json& j, FieldReader& r);
}

template <>
struct FieldCodec<Vector2> {
  static bool Read(Vector2& out, const Json& j, FieldReader& r) {
    return Detail::ReadFloats(&out.x, 2, j, r);
  }
};
template <>
struct FieldCodec<Vector3> {
  static bool Read(Vector3& out, const Json& j, FieldReader& r) {
    return Detail::ReadFloats(&out.x, 3, j, r);
  }
};
template <>
struct FieldCodec<Vector4> {
  static bool Read(Vector4& out, const Json& j, FieldReader& r) {
    return Detail::ReadFloats(&out.x, 4, j, r);
  }
};
// A rotation: [x, y, z] Euler angles in degrees, or [x, y, z, w] quaternion parts.
template <>
struct FieldCodec<Quaternion> {
  static bool Read(Quaternion& out, const Json& j, FieldReader& r);
};
// A colour: [r, g, b] or [r, g, b, a] in 0 … 1, or "#RRGGBB" / "#RRGGBBAA".
template <>
struct FieldCodec<Color> {
  static bool Read(Color& out, const Json& j, FieldReader& r);
};

// A reference to an object of the same document, by path ("Root/Child"), or null.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& out, const Json& j, FieldReader& r);
};

template <class M>
struct FieldCodec<std::vector<M>> {
  static bool Read(std::vector<M>& out, const Json& j, FieldReader& r) {
    if (!j.is_array()) return r.Fail("expected an array"), false;
    out.clear();
    out.resize(j.size());  // elements keep their addresses for deferred references
    bool ok = true;
    for (std::size_t i = 0; i < j.size(); ++i) {
      r.Push(std::to_string(i));
      ok = FieldCodec<M>::Read(out[i], j[i], r) && ok;
      r.Pop();
    }
    return ok;
  }
};

// A plain struct with a Reflect function: a JSON object of its fields.
bool ReadStruct(void* object, const std::vector<FieldInfo>& fields, const Json& j,
                FieldReader& r);

template <class S>
struct FieldCodec<S, std::enable_if_t<requires(StructBuilder<S>& b) { S::Reflect(b); }>> {
  static bool Read(S& out, const Json& j, FieldReader& r) {
    static const std::vector<FieldInfo> fields = [] {
      std::vector<FieldInfo> table;
      StructBuilder<S> builder(table);
      S::Reflect(builder);
      return table;
    }();
    return ReadStruct(&out, fields, j, r);
  }
};

// An asset loaded by resource path: any type with a static Load(std::string_view).
template <class A>
struct FieldCodec<std::shared_ptr<const A>,
                  std::enable_if_t<requires(std::string_view p) {
                    { A::Load(p) } -> std::same_as<std::shared_ptr<const A>>;
                  }>> {
  static bool Read(std::shared_ptr<const A>& out, const Json& j, FieldReader& r) {
    if (j.is_null()) {
      out.reset();
      return true;
    }
    if (!j.is_string()) return r.Fail("expected a resource path"), false;
    out = A::Load(j.get<std::string>());
    if (!out) return r.Fail("cannot load \"" + j.get<std::string>() + "\""), false;
    return true;
  }
};

}  // namespace Engine

#define ENGINE_CONCAT_INNER(a, b) a##b
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
// Registers a component type under its unqualified name.
#define ENGINE_REGISTER_COMPONENT(Type)                                 \
  [[maybe_unused]] static const bool ENGINE_CONCAT(kEngineRegistered_, \
                                                   __LINE__) = ::Engine::TypeRegistry::Register<Type>(#Type)
