#include "engine/core/component_cast.h"

#include <unordered_map>

namespace Engine::Detail {

namespace {
// By the address of the type's record, not its name: hashing the name was most of a
// first cast. A type whose record the program held twice (one per shared library) would
// get two numbers, each learning the same answers.
std::unordered_map<const std::type_info*, std::uint32_t>& Numbers() {
  static std::unordered_map<const std::type_info*, std::uint32_t> numbers;
  return numbers;
}
}  // namespace

std::uint32_t ConcreteTypeNumber(const std::type_info& type) {
  auto& numbers = Numbers();
  const auto [it, added] =
      numbers.try_emplace(&type, static_cast<std::uint32_t>(numbers.size() + 1));
  return it->second;
}

std::uint32_t ConcreteTypeCount() {
  return static_cast<std::uint32_t>(Numbers().size());
}

}  // namespace Engine::Detail
