/*
 * Turns the milestone asset into a lookup table from milestone name to token. singleton asks the
 * resource system for the asset, FromFile parses and checks it, and Token answers from the
 * finished table. Callers receive it as const, so it does not change after loading.
 */
#include "framework/core/adjust_events.h"

#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace Quillfen::Core {

std::shared_ptr<const AdjustEvents> AdjustEvents::singleton() {
  return Engine::Resources::Load<AdjustEvents>("Quillfen/AdjustEvents");
}

std::shared_ptr<const AdjustEvents> AdjustEvents::FromFile(std::string /*resourcePath*/,
                                                           const std::filesystem::path& file) {
  // The first fault abandons the whole table, so a caller gets either a fully checked asset or
  // null, never a partial one.
  const auto fail = [&file](const std::string& fault) {
    Engine::Debug::LogError("[AdjustEvents] " + file.string() + ": " + fault);
    return nullptr;
  };
  const std::optional<std::string> text = Engine::Files::ReadAll(file);
  if (!text) return fail("cannot open the file");
  const Engine::Json document = Engine::JsonText::ParseOrDiscarded(*text);
  if (document.is_discarded()) return fail("not valid JSON");
  if (!document.is_object()) return fail("/: expected an object of milestone tokens");
  auto events = std::make_shared<AdjustEvents>();
  for (const auto& [key, value] : document.items()) {
    // Names must match the list exactly: it steps from "level_10_end" to "level_20_end", so a key
    // "level_11_end" fails the load.
    if (std::find(MILESTONES.begin(), MILESTONES.end(), key) == MILESTONES.end())
      return fail("/" + key + ": no such milestone");
    if (!value.is_string()) return fail("/" + key + ": expected a token (a string)");
    events->_tokens[key] = value.get<std::string>();
  }
  return events;
}

std::string AdjustEvents::Token(std::string_view milestone) const {
  // The map's std::less<> lets a string_view be looked up without building a std::string.
  const auto it = _tokens.find(milestone);
  // Returned by value, so the token stays valid after the asset is released.
  return it == _tokens.end() ? std::string() : it->second;
}

}  // namespace Quillfen::Core
