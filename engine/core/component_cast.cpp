#include "engine/core/component_cast.h"

#include <typeindex>
#include <unordered_map>

namespace Engine::Detail {

namespace {
std::unordered_map<std::type_index, std::uint32_t>& Numbers() {
  static std::unordered_map<std::type_index, std::uint32_t> numbers;
  return numbers;
}
}  // namespace

std::uint32_t ConcreteTypeNumber(const std::type_info& type) {
  auto& numbers = Numbers();
  const auto [it, added] =
      numbers.try_emplace(type, static_cast<std::uint32_t>(numbers.size() + 1));
  return it->second;
}

std::uint32_t ConcreteTypeCount() {
  return static_cast<std::uint32_t>(Numbers().size());
}

}  // namespace Engine::Detail
