/*
 * Builds a JSON document by calling the registered sections anew on each collection, then returns
 * it as text or writes it out.
 */
#include "engine/core/state_dump.h"

#include "engine/core/file_util.h"

namespace Engine {

std::map<std::string, StateDump::Section>& StateDump::Sections() {
  static std::map<std::string, Section> sections;
  return sections;
}

void StateDump::Register(const std::string& key, Section section) {
  Sections()[key] = std::move(section);
}

void StateDump::Unregister(const std::string& key) { Sections().erase(key); }

Json StateDump::Collect() {
  Json dump = Json::object();
  // An empty function still gets its key, with null as the value.
  for (const auto& [key, section] : Sections()) dump[key] = section ? section() : nullptr;
  return dump;
}

std::string StateDump::Text() {
  return Collect().dump(2) + "\n";
}

bool StateDump::Write(const std::filesystem::path& file) {
  return Files::WriteAtomic(file, Text());
}

}  // namespace Engine
