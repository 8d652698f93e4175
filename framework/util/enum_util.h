#pragma once
// Random values of an enumeration with named values 0 … N − 1 (ENGINE_ENUM_NAMES).

#include <algorithm>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/enum_names.h"
#include "engine/core/log.h"
#include "engine/core/random.h"

namespace Quillfen::Util {

class EnumUtil {
 public:
  EnumUtil() = delete;

  static constexpr int MAX_DRAWS = 20;

  // One of T's values, each equally likely; T's default, logged, when T has none.
  template <class T>
  static T GetRandomValue() {
    const int count = Count<T>();
    if (count == 0) {
      LogNoValue<T>();
      return T{};
    }
    return static_cast<T>(Engine::Random::Range(0, count));
  }
  // The first of up to MAX_DRAWS draws that differs from `ignore`; T's default, logged,
  // when every draw met it.
  template <class T>
  static T GetRandomValueWithIgnoreValue(T ignore) {
    return Draw<T>([ignore](T v) { return v != ignore; });
  }
  template <class T>
  static T GetRandomValueWithIgnoreValues(const std::vector<T>& ignoreValues) {
    return Draw<T>([&ignoreValues](T v) {
      return std::find(ignoreValues.begin(), ignoreValues.end(), v) == ignoreValues.end();
    });
  }

 private:
  template <class T>
  static int Count() {
    if constexpr (Engine::EnumTraits<T>::kHasNames) {
      return static_cast<int>(Engine::EnumTraits<T>::Names().size());
    } else {
      return 0;
    }
  }
  template <class T>
  static void LogNoValue() {
    Engine::Debug::LogError(
        std::string("[EnumUtil.GetRandomValue] 해당 enum 은 값이 하나도 없습니다. enum: ") +
        typeid(T).name());
  }
  template <class T, class Accept>
  static T Draw(Accept accept) {
    const int count = Count<T>();
    for (int i = 0; count > 0 && i < MAX_DRAWS; ++i) {
      const T v = static_cast<T>(Engine::Random::Range(0, count));
      if (accept(v)) return v;
    }
    LogNoValue<T>();
    return T{};
  }
};

}  // namespace Quillfen::Util
