#pragma once
// Objects to JSON and back by their public fields, for the string helpers. A type takes
// part by listing its fields once:
//
//   struct Profile {
//     std::string Name;
//     int Level = 0;
//     template <class F>
//     static void PublicFields(F&& field) {
//       field("Name", &Profile::Name);
//       field("Level", &Profile::Level);
//     }
//   };

#include <fmt/format.h>

#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "engine/core/enum_names.h"
#include "engine/core/json.h"
#include "engine/core/log.h"

namespace Quillfen::Util {

template <class T>
concept HasPublicFields = requires(T& o) {
  T::PublicFields([](const char*, auto) {});
};

class JsonMapping {
 public:
  JsonMapping() = delete;

  // One entry per field: booleans, 32-bit integers and enumerations stored in them as
  // booleans and numbers, floating-point numbers as numbers, text only when not empty;
  // fields of other types (64-bit integers among them) are left out.
  template <HasPublicFields T>
  static Engine::Json EncodeToJsonClass(const T& o) {
    Engine::Json out = Engine::Json::object();
    T::PublicFields([&]([[maybe_unused]] const char* name, auto member) {
      using M = std::remove_cvref_t<decltype(o.*member)>;
      [[maybe_unused]] const M& v = o.*member;
      if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, std::int32_t> ||
                    std::is_floating_point_v<M>) {
        out[name] = v;
      } else if constexpr (std::is_enum_v<M>) {
        if constexpr (std::is_same_v<std::underlying_type_t<M>, std::int32_t>)
          out[name] = static_cast<std::int32_t>(v);
      } else if constexpr (std::is_same_v<M, std::string>) {
        if (!v.empty()) out[name] = v;
      }
    });
    return out;
  }

  // Reads every field from the entry of its name: booleans, 32- and 64-bit integers,
  // single-precision numbers and text; an enumeration from its name or number, else from
  // the entry's integer, but only a value the enumeration defines. A missing or mistyped
  // entry reads as false, 0 or empty text; double-precision fields are left alone.
  // A missing node is logged and gives false.
  template <HasPublicFields T>
  static bool DecodeTo(const Engine::Json* node, T& o) {
    if (!node || !node->is_object()) {
      Engine::Debug::LogError("Not JsonClass!!!");
      return false;
    }
    T::PublicFields([&]([[maybe_unused]] const char* name, auto member) {
      using M = std::remove_cvref_t<decltype(o.*member)>;
      const auto it = node->find(name);
      const Engine::Json empty;
      [[maybe_unused]] const Engine::Json& entry = it == node->end() ? empty : *it;
      [[maybe_unused]] M& field = o.*member;
      if constexpr (std::is_same_v<M, bool>) {
        field = entry.is_boolean() && entry.get<bool>();
      } else if constexpr (std::is_same_v<M, std::int32_t> || std::is_same_v<M, std::int64_t>) {
        field = static_cast<M>(IntegerOf(entry, std::numeric_limits<M>::min(),
                                         std::numeric_limits<M>::max()));
      } else if constexpr (std::is_same_v<M, float>) {
        field = entry.is_number() ? entry.get<float>() : 0.0f;
      } else if constexpr (std::is_same_v<M, std::string>) {
        field = entry.is_string() ? entry.get<std::string>() : std::string();
      } else if constexpr (std::is_enum_v<M>) {
        DecodeEnum(entry, name, field);
      }
    });
    return true;
  }

  // The object's own text ("{0}\n") and one "{0}:{1}\n" line per field.
  template <HasPublicFields T>
  static std::string Obj2String(const T& o, std::string_view ownText) {
    std::string out = fmt::format("{}\n", ownText);
    T::PublicFields([&](const char* name, auto member) {
      using M = std::remove_cvref_t<decltype(o.*member)>;
      if constexpr (std::is_same_v<M, bool>) {
        out += fmt::format("{}:{}\n", name, (o.*member) ? "True" : "False");
      } else if constexpr (std::is_enum_v<M>) {
        out += fmt::format("{}:{}\n", name, Engine::EnumName(o.*member));
      } else {
        out += fmt::format("{}:{}\n", name, o.*member);
      }
    });
    return out;
  }

 private:
  // A whole number within [lo, hi], else 0.
  static long long IntegerOf(const Engine::Json& entry, long long lo, long long hi) {
    if (entry.is_number_integer()) {
      if (entry.is_number_unsigned() && entry.get<unsigned long long>() >
                                            static_cast<unsigned long long>(hi))
        return 0;
      const long long v = entry.get<long long>();
      return v < lo || v > hi ? 0 : v;
    }
    if (entry.is_number_float()) {
      const double v = entry.get<double>();
      return v >= static_cast<double>(lo) && v <= static_cast<double>(hi)
                 ? static_cast<long long>(v)
                 : 0;
    }
    return 0;
  }

  template <class E>
  static void DecodeEnum(const Engine::Json& entry, const char* name, E& field) {
    using U = std::underlying_type_t<E>;
    if (entry.is_string() && !entry.get<std::string>().empty()) {
      const std::string text = entry.get<std::string>();
      if (auto named = Engine::EnumFromName<E>(text)) {
        field = *named;
        return;
      }
      try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used == text.size() && Defines<E>(v)) {
          field = static_cast<E>(static_cast<U>(v));
          return;
        }
      } catch (const std::exception&) {
      }
    }
    const long long v = IntegerOf(entry, std::numeric_limits<U>::min(), std::numeric_limits<U>::max());
    if (!Defines<E>(v)) {
      Engine::Debug::LogError(fmt::format(
          "[StringExtensions.DecodeTo] {} 의 값 {} 은 열거형에 없는 값입니다.", name, v));
      return;
    }
    field = static_cast<E>(static_cast<U>(v));
  }

  // Whether `v` is one of E's named values (any value when E has no names table).
  template <class E>
  static bool Defines(long long v) {
    if constexpr (Engine::EnumTraits<E>::kHasNames) {
      return v >= 0 && static_cast<std::size_t>(v) < Engine::EnumTraits<E>::Names().size();
    } else {
      return true;
    }
  }
};

}  // namespace Quillfen::Util
