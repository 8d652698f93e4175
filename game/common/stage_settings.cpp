#include "game/common/stage_settings.h"

#include "engine/assets/resources.h"
#include "engine/core/file_util.h"
#include "engine/core/json.h"
#include "engine/core/json_text.h"
#include "engine/core/log.h"

namespace Zephlor::Common {

std::shared_ptr<const StageSettings> StageSettings::Load(std::string_view resourcePath) {
  return Engine::Resources::Load<StageSettings>(resourcePath);
}

std::shared_ptr<const StageSettings> StageSettings::FromFile(std::string /*resourcePath*/,
                                                             const std::filesystem::path& file) {
  const auto fail = [&file](const std::string& fault) {
    Engine::Debug::LogError("[StageSettings] " + file.string() + ": " + fault);
    return nullptr;
  };
  const std::optional<std::string> text = Engine::Files::ReadAll(file);
  if (!text) return fail("cannot open the file");
  const Engine::Json document = Engine::JsonText::ParseOrDiscarded(*text);
  if (document.is_discarded()) return fail("not valid JSON");
  if (!document.is_object()) return fail("/: expected an object with \"_originStage\"");
  std::string origin;
  for (const auto& [key, value] : document.items()) {
    if (key != "_originStage") return fail("/" + key + ": unknown key");
    if (value.is_null()) continue;
    if (!value.is_string()) return fail("/_originStage: expected a resource path or null");
    origin = value.get<std::string>();
  }
  // The stage is loaded with its settings, so that a stage list naming a stage that
  // cannot be loaded is refused with the scene, not found out when the stage is due.
  if (!origin.empty() && !Engine::Template::Load(origin))
    return fail("/_originStage: cannot load the stage \"" + origin + "\"");
  return std::make_shared<const StageSettings>(std::move(origin));
}

std::shared_ptr<const Engine::Template> StageSettings::LoadOrigin() const {
  if (_originStage.empty()) return nullptr;
  return Engine::Template::Load(_originStage);
}

}  // namespace Zephlor::Common
