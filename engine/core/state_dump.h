#pragma once
// The state of a run as one JSON document (the runner's --dump-state). Each part of
// the program registers a section under a top-level key; keys come out sorted, so the
// same state always gives the same bytes.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/core/json.h"

namespace Engine {

class StateDump {
 public:
  using Section = std::function<Json()>;
  // Adds or replaces the section under `key`.
  static void Register(const std::string& key, Section section);
  static void Unregister(const std::string& key);
  // Every section's current value.
  static Json Collect();
  // Collect() as the text that Write puts in a file.
  static std::string Text();
  // Writes Collect() to `file` (whole or not at all); false when the write failed.
  static bool Write(const std::filesystem::path& file);

 private:
  static std::map<std::string, Section>& Sections();
};

}  // namespace Engine
