#pragma once
// The program's JSON value type, declared: the JSON library's value with the memory
// policy of engine/core/json.h (a document being read takes its values from one arena
// instead of one heap block each). Headers that only pass values around include this;
// code that reads or makes values includes engine/core/json.h.

#include <cstdint>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace Engine {

template <class T>
class JsonAllocator;

using Json = nlohmann::basic_json<std::map, std::vector, std::string, bool, std::int64_t,
                                  std::uint64_t, double, JsonAllocator>;

}  // namespace Engine
