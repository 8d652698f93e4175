/*
 * Keeps the table of component types and turns JSON values into field values. Lookups of a field
 * or method start at the type itself and continue through its bases. A codec checks the value's
 * shape, reports a mismatch to the FieldReader and returns false, or fills `out` and returns true.
 * Rotations, colours and curve keys share ReadFloats, which adds an element's place to the path of
 * a fault. Object references are checked for shape and passed to the reader's Defer, as the
 * objects they name may not exist yet.
 */
#include "engine/core/type_registry.h"

#include <cmath>

#include <cstdio>
#include <functional>
#include <string_view>
#include <unordered_map>

#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/math/euler.h"

namespace Engine {
namespace {

// Types by name, found by a view of the name (every component of a document is looked up).
struct NameHash {
  using is_transparent = void;
  // A std::string key converts to the same view, so a stored name and a name looked up hash alike.
  std::size_t operator()(std::string_view name) const noexcept {
    return std::hash<std::string_view>{}(name);
  }
};
using TypeTable = std::unordered_map<std::string, std::unique_ptr<TypeInfo>, NameHash, std::equal_to<>>;

TypeTable& Types() {
  static TypeTable types;
  return types;
}

}  // namespace

// The most derived type is searched first, so its field hides a base's field of the same name. A
// missing `base`, or one that returns null, ends the chain.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr) {
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  }
  return nullptr;
}

const std::function<void(Component&)>* TypeInfo::FindMethod(std::string_view method) const {
  for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr) {
    if (auto it = t->methods.find(method); it != t->methods.end()) return &it->second;
  }
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base ? t->base() : nullptr)
    if (t == &other) return true;
  return false;
}

// Records are held by unique_ptr, so a pointer handed out stays valid when the table grows and
// rehashes.
const TypeInfo* TypeRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second.get();
}

bool TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
  auto& types = Types();
  if (types.contains(info->name)) {
    // Two types under one name would make documents ambiguous: a build fault.
    std::fprintf(stderr, "component type registered twice: %s\n", info->name.c_str());
    std::abort();
  }
  std::string name = info->name;
  types.emplace(std::move(name), std::move(info));
  return true;
}

// ---- codecs ----

bool ReadObjectReference(const Json& j, FieldReader& r,
                         std::function<std::string(GameObject&)> assign) {
  if (j.is_null()) return true;
  // The size test refuses members beside "ref". The contains test must come before the indexing,
  // since a const Json may not be indexed by a missing key.
  if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
    return r.Fail("expected null or {\"ref\": \"Path/To/Object\"}"), false;
  r.Defer(j["ref"].get<std::string>(), std::move(assign));
  return true;
}

bool FieldCodec<bool>::Read(bool& out, const Json& j, FieldReader& r) {
  if (!j.is_boolean()) return r.Fail("expected true or false"), false;
  out = j.get<bool>();
  return true;
}

bool FieldCodec<std::string>::Read(std::string& out, const Json& j, FieldReader& r) {
  if (!j.is_string()) return r.Fail("expected a string"), false;
  out = j.get<std::string>();
  return true;
}

namespace Detail {

bool IsNull(const Json& j) { return j.is_null(); }
bool IsString(const Json& j) { return j.is_string(); }
bool IsArray(const Json& j) { return j.is_array(); }
std::size_t ArraySize(const Json& j) { return j.is_array() ? j.size() : 0; }
const Json& Element(const Json& j, std::size_t index) { return j[index]; }
std::string StringOf(const Json& j) { return j.get<std::string>(); }

// `max` must not be negative, as it is compared as unsigned first. With limits of -128 and 127,
// 200 fails that first comparison and -200 the signed one below; 1.0 is refused as no integer.
bool ReadSigned(long long& out, long long min, long long max, const Json& j, FieldReader& r) {
  if (!j.is_number_integer()) return r.Fail("expected an integer"), false;
  // Read as unsigned past the largest long long, which get<long long>() would wrap.
  if (j.is_number_unsigned() &&
      j.get<unsigned long long>() > static_cast<unsigned long long>(max))
    return r.Fail("integer out of range"), false;
  const auto v = j.get<long long>();
  if (v < min || v > max) return r.Fail("integer out of range"), false;
  out = v;
  return true;
}

bool ReadUnsigned(unsigned long long& out, unsigned long long max, const Json& j,
                  FieldReader& r) {
  if (!j.is_number_integer()) return r.Fail("expected an integer"), false;
  // The sign is tested before the unsigned read, which would turn -1 into the largest value.
  if (!j.is_number_unsigned() && j.get<long long>() < 0)
    return r.Fail("expected a non-negative integer"), false;
  const auto v = j.get<unsigned long long>();
  if (v > max) return r.Fail("integer out of range"), false;
  out = v;
  return true;
}

bool ReadNumber(double& out, double largest, const Json& j, FieldReader& r) {
  if (!j.is_number()) return r.Fail("expected a number"), false;
  const double v = j.get<double>();
  // Written as a negation so that NaN, for which the comparison is false, is refused too.
  if (!(std::fabs(v) <= largest)) return r.Fail("number out of range"), false;
  out = v;
  return true;
}

namespace {

// Reads element `index` for `outer`: the element's place joins the JSON path only when
// something is reported from inside it, so that reading a well-formed element spells
// no path.
class ElementReader final : public FieldReader {
 public:
  ElementReader(FieldReader& outer, std::size_t index) : _outer(outer), _index(index) {}
  void Fail(std::string message) override {
    Enter();
    _outer.Fail(std::move(message));
    Leave();
  }
  void Defer(std::string path, std::function<std::string(GameObject&)> assign) override {
    Enter();
    _outer.Defer(std::move(path), std::move(assign));
    Leave();
  }
  void Push(std::string_view key) override {
    Enter();
    _outer.Push(key);
  }
  void Pop() override {
    _outer.Pop();
    Leave();
  }

 private:
  // Only the outermost entry pushes the index. Push(key) takes the depth from 0 to 1, a Fail
  // inside it goes to 2 and back to 1, and Pop returns it to 0, so the index is on the path once.
  void Enter() {
    if (_depth++ == 0) _outer.Push(std::to_string(_index));
  }
  void Leave() {
    if (--_depth == 0) _outer.Pop();
  }
  FieldReader& _outer;
  std::size_t _index;
  int _depth = 0;
};

}  // namespace

bool ReadFloats(float* out, std::size_t count, const Json& j, FieldReader& r) {
  if (!j.is_array() || j.size() != count) {
    r.Fail("expected an array of " + std::to_string(count) + " numbers");
    return false;
  }
  // Kinds are checked before the first write, so an element that is no number leaves `out`
  // untouched. A fault in the second loop leaves the elements before it written.
  for (std::size_t i = 0; i < count; ++i) {
    if (!j[i].is_number()) {
      r.Fail("expected an array of " + std::to_string(count) + " numbers");
      return false;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    ElementReader element(r, i);
    if (!FieldCodec<float>::Read(out[i], j[i], element)) return false;
  }
  return true;
}

}  // namespace Detail

bool FieldCodec<Quaternion>::Read(Quaternion& out, const Json& j, FieldReader& r) {
  if (j.is_array() && j.size() == 3) {
    Vector3 euler;
    if (!Detail::ReadFloats(&euler.x, 3, j, r)) return false;
    out = EulerToQuaternion(euler);
    return true;
  }
  float q[4];
  if (!j.is_array() || j.size() != 4) {
    r.Fail("expected [x, y, z] Euler degrees or [x, y, z, w]");
    return false;
  }
  if (!Detail::ReadFloats(q, 4, j, r)) return false;
  // The document puts w last, the constructor takes it first: [0, 0, 0, 1] is no rotation.
  const Quaternion raw(q[3], q[0], q[1], q[2]);
  const float length = glm::length(raw);
  // The negated test also catches a length of NaN, and isfinite one that overflowed, as with
  // components near 1e30. The division below relies on both.
  if (!(length > 1e-6f) || !std::isfinite(length)) {
    r.Fail("expected a rotation: [x, y, z, w] of a length above 0");
    return false;
  }
  out = raw / length;
  return true;
}

bool FieldCodec<Color>::Read(Color& out, const Json& j, FieldReader& r) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned v = 0;
    // With at most eight hex digits let through, stoul below neither throws nor overflows 32 bits.
    const bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                     s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) {
      r.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
      return false;
    }
    v = static_cast<unsigned>(std::stoul(s.substr(1), nullptr, 16));
    // Six digits gain a full alpha: "#FF8000" becomes 0xFF8000FF, which is 1, about 0.5, 0 and 1.
    if (s.size() == 7) v = (v << 8) | 0xffu;
    out = Color(static_cast<float>((v >> 24) & 0xff) / 255.0f,
                static_cast<float>((v >> 16) & 0xff) / 255.0f,
                static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f);
    return true;
  }
  // Three numbers keep this alpha of 1. Other shapes go to the read of four, which reports them.
  float c[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3) {
    if (!Detail::ReadFloats(c, 3, j, r)) return false;
  } else if (!Detail::ReadFloats(c, 4, j, r)) {
    return false;
  }
  out = Color(c[0], c[1], c[2], c[3]);
  return true;
}

bool FieldCodec<AnimationCurve>::Read(AnimationCurve& out, const Json& j, FieldReader& r) {
  if (!j.is_array()) return r.Fail("expected a list of [time, value] keys"), false;
  // Gathered apart from `out`, so that a bad key leaves the curve as it was.
  std::vector<Keyframe> keys;
  for (std::size_t i = 0; i < j.size(); ++i) {
    r.Push(std::to_string(i));
    // A key of two numbers keeps both tangents at 0.
    float k[4] = {0, 0, 0, 0};
    const bool shaped = j[i].is_array() && (j[i].size() == 2 || j[i].size() == 4);
    if (!shaped) r.Fail("expected [time, value] or [time, value, inTangent, outTangent]");
    if (!shaped || !Detail::ReadFloats(k, j[i].size(), j[i], r)) {
      r.Pop();
      return false;
    }
    keys.emplace_back(k[0], k[1], k[2], k[3]);
    r.Pop();
  }
  out.SetKeys(std::move(keys));
  return true;
}

// Goes by the document's members, so a field the document leaves out keeps its value.
bool ReadStruct(void* object, const std::vector<FieldInfo>& fields, const Json& j,
                FieldReader& r) {
  if (!j.is_object()) {
    r.Fail("expected an object");
    return false;
  }
  bool ok = true;
  for (const auto& [key, value] : j.get_ref<const Json::object_t&>()) {
    r.Push(key);
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == key) field = &f;
    if (!field) {
      r.Fail("unknown field");
      ok = false;
    } else {
      // The read stands before `ok`, so an earlier fault does not skip it and later faults are
      // reported as well.
      ok = field->read(object, value, r) && ok;
    }
    r.Pop();
  }
  return ok;
}

}  // namespace Engine
