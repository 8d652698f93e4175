#pragma once
// Component types by name, with their serialised fields and their methods that can be
// called by name. A component type declares its table in its header, which needs only
// engine/core/type_info.h, and fills it and registers once in its .cpp, which includes
// this header (the JSON library stays in type_registry.cpp and the document reader):
//
//   // spinner.h
//   class Spinner : public Engine::Component {
//    public:
//     static void Reflect(Engine::TypeBuilder<Spinner>& t);
//     ...
//   };
//
//   // spinner.cpp
//   void Spinner::Reflect(Engine::TypeBuilder<Spinner>& t) {
//     t.Field("_speed", &Spinner::_speed);
//     t.Field("_target", &Spinner::_target);        // Ref<Transform>: a path in the document
//     t.Method("Stop", &Spinner::Stop);             // for Invoke("Stop", 1.5)
//   }
//   ENGINE_REGISTER_COMPONENT(Spinner);
//
// A derived type lists its base with t.Base<BaseType>(); the base's fields and methods
// are then found on the derived type as well. Plain structs used as field values
// declare `static void Reflect(Engine::StructBuilder<S>&)` the same way.

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"
#include "engine/math/animation_curve.h"
#include "engine/math/math_types.h"

namespace Engine {

template <class M>
concept Readable = requires(M& m, const Json& j, FieldReader& r) {
  { FieldCodec<M>::Read(m, j, r) } -> std::same_as<bool>;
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

template <class T>
bool TypeRegistry::Register(std::string_view qualifiedName) {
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

template <class T>
template <class B>
  requires std::is_base_of_v<B, T>
void TypeBuilder<T>::Base() {
  _info.base = &TypeRegistry::Of<B>;
}

// ---- codecs ----
// The codecs never touch the JSON library: they ask the questions below, answered in
// type_registry.cpp, so a .cpp that registers a type compiles without it.

namespace Detail {
bool IsNull(const Json& j);
bool IsString(const Json& j);
bool IsArray(const Json& j);
// The elements of an array (0 for anything else), and one of them.
std::size_t ArraySize(const Json& j);
const Json& Element(const Json& j, std::size_t index);
// The text of a string value.
std::string StringOf(const Json& j);
// An integer in [min, max]; faults are reported to `r`.
bool ReadSigned(long long& out, long long min, long long max, const Json& j, FieldReader& r);
bool ReadUnsigned(unsigned long long& out, unsigned long long max, const Json& j,
                  FieldReader& r);
// A finite number no larger than `largest` in size.
bool ReadNumber(double& out, double largest, const Json& j, FieldReader& r);
// `count` numbers of an array of exactly that length.
bool ReadFloats(float* out, std::size_t count, const Json& j, FieldReader& r);
}  // namespace Detail

template <>
struct FieldCodec<bool> {
  static bool Read(bool& out, const Json& j, FieldReader& r);
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
  static bool Read(I& out, const Json& j, FieldReader& r) {
    if constexpr (std::is_signed_v<I>) {
      long long v = 0;
      if (!Detail::ReadSigned(v, std::numeric_limits<I>::min(), std::numeric_limits<I>::max(), j,
                              r))
        return false;
      out = static_cast<I>(v);
    } else {
      unsigned long long v = 0;
      if (!Detail::ReadUnsigned(v, std::numeric_limits<I>::max(), j, r)) return false;
      out = static_cast<I>(v);
    }
    return true;
  }
};

template <class F>
struct FieldCodec<F, std::enable_if_t<std::is_floating_point_v<F>>> {
  static bool Read(F& out, const Json& j, FieldReader& r) {
    double v = 0;
    if (!Detail::ReadNumber(v, static_cast<double>(std::numeric_limits<F>::max()), j, r))
      return false;
    out = static_cast<F>(v);
    return true;
  }
};

template <>
struct FieldCodec<std::string> {
  static bool Read(std::string& out, const Json& j, FieldReader& r);
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static bool Read(E& out, const Json& j, FieldReader& r) {
    if (Detail::IsString(j)) {
      const std::string name = Detail::StringOf(j);
      if (auto v = EnumFromName<E>(name)) {
        out = *v;
        return true;
      }
      return r.Fail("unknown value \"" + name + "\""), false;
    }
    using U = std::underlying_type_t<E>;
    U raw{};
    if (!FieldCodec<U>::Read(raw, j, r)) return false;
    out = static_cast<E>(raw);
    return true;
  }
};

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

// A curve: a list of keys, each [time, value] (flat tangents) or
// [time, value, inTangent, outTangent].
//   "_sizeOverLifetime": [[0, 0.2], [0.3, 1], [1, 0, -1.5, -1.5]]
template <>
struct FieldCodec<AnimationCurve> {
  static bool Read(AnimationCurve& out, const Json& j, FieldReader& r);
};

// A reference to an object of the same document, by path ("Root/Child"), or null.
template <class T>
struct FieldCodec<Ref<T>> {
  static bool Read(Ref<T>& out, const Json& j, FieldReader& r);
};

template <class T>
bool FieldCodec<Ref<T>>::Read(Ref<T>& out, const Json& j, FieldReader& r) {
  out.Reset();
  return ReadObjectReference(j, r, [&out](GameObject& go) -> std::string {
    if constexpr (std::is_same_v<T, GameObject>) {
      out = &go;
    } else if constexpr (std::is_same_v<T, Transform>) {
      out = go.GetTransform();
    } else {
      T* component = go.GetComponent<T>();
      if (!component)
        return "the object \"" + go.Name() + "\" has no component of this field's type";
      out = component;
    }
    return {};
  });
}

template <class M>
struct FieldCodec<std::vector<M>> {
  static bool Read(std::vector<M>& out, const Json& j, FieldReader& r) {
    if (!Detail::IsArray(j)) return r.Fail("expected an array"), false;
    const std::size_t size = Detail::ArraySize(j);
    out.clear();
    out.resize(size);  // elements keep their addresses for deferred references
    bool ok = true;
    for (std::size_t i = 0; i < size; ++i) {
      r.Push(std::to_string(i));
      ok = FieldCodec<M>::Read(out[i], Detail::Element(j, i), r) && ok;
      r.Pop();
    }
    return ok;
  }
};

// A value that may be absent: null or left out reads as none.
template <class M>
struct FieldCodec<std::optional<M>> {
  static bool Read(std::optional<M>& out, const Json& j, FieldReader& r) {
    if (Detail::IsNull(j)) {
      out.reset();
      return true;
    }
    M value{};
    if (!FieldCodec<M>::Read(value, j, r)) return false;
    out = std::move(value);
    return true;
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
    if (Detail::IsNull(j)) {
      out.reset();
      return true;
    }
    if (!Detail::IsString(j)) return r.Fail("expected a resource path"), false;
    const std::string path = Detail::StringOf(j);
    out = A::Load(path);
    if (!out) return r.Fail("cannot load \"" + path + "\""), false;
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
