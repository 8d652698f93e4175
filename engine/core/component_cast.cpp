#include "engine/core/component_cast.h"

#include <typeindex>
#include <unordered_map>

namespace Engine::Detail {

std::uint32_t ConcreteTypeNumber(const std::type_info& type) {
  static std::unordered_map<std::type_index, std::uint32_t> numbers;
  const auto [it, added] =
      numbers.try_emplace(type, static_cast<std::uint32_t>(numbers.size() + 1));
  return it->second;
}

}  // namespace Engine::Detail
