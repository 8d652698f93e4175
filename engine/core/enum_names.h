#pragma once
// Names of enumeration values, for logs, dumps and documents.
//
//   ENGINE_ENUM_NAMES(Zephlor::Common::StageState, "Init", "In_Game", ...);
//
// lists the names of the values 0, 1, 2, … in order (at namespace scope, outside any
// namespace).

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

template <class E>
struct EnumTraits {
  static constexpr bool kHasNames = false;
};

// The name of `value`, or its number when it has no name.
template <class E>
std::string EnumName(E value) {
  using U = std::underlying_type_t<E>;
  const auto index = static_cast<long long>(static_cast<U>(value));
  if constexpr (EnumTraits<E>::kHasNames) {
    const auto& names = EnumTraits<E>::Names();
    if (index >= 0 && static_cast<std::size_t>(index) < names.size())
      return std::string(names[static_cast<std::size_t>(index)]);
  }
  return std::to_string(index);
}

// The value named `name`, if there is one.
template <class E>
std::optional<E> EnumFromName(std::string_view name) {
  if constexpr (EnumTraits<E>::kHasNames) {
    const auto& names = EnumTraits<E>::Names();
    for (std::size_t i = 0; i < names.size(); ++i)
      if (names[i] == name) return static_cast<E>(i);
  }
  return std::nullopt;
}

}  // namespace Engine

#define ENGINE_ENUM_NAMES(E, ...)                                                   \
  template <>                                                                       \
  struct Engine::EnumTraits<E> {                                                    \
    static constexpr bool kHasNames = true;                                         \
    static const auto& Names() {                                                    \
      static constexpr std::string_view kNames[] = {__VA_ARGS__};                   \
      static constexpr auto kArray = std::to_array(kNames);                         \
      return kArray;                                                                \
    }                                                                               \
  }
