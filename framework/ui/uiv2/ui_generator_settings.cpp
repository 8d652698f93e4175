/*
 * Describes the settings' fields for reading from a data asset, and keeps one shared copy that
 * Instance loads on demand.
 */
#include "framework/ui/uiv2/ui_generator_settings.h"

#include "engine/assets/data_asset.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/type_registry.h"

namespace Quillfen::UIv2 {

// These names are the keys in the JSON data, so renaming one here means changing the asset as
// well.
void TokenData::Reflect(Engine::StructBuilder<TokenData>& t) {
  t.Field("Key", &TokenData::Key);
  t.Field("ClassName", &TokenData::ClassName);
  t.Field("Namespace", &TokenData::Namespace);
}

void UIGeneratorSettings::Reflect(Engine::StructBuilder<UIGeneratorSettings>& t) {
  t.Field("_tokenDataList", &UIGeneratorSettings::_tokenDataList);
  t.Field("_ignoreTokenList", &UIGeneratorSettings::_ignoreTokenList);
}

std::shared_ptr<const UIGeneratorSettings> UIGeneratorSettings::FromFile(
    std::string /*resourcePath*/, const std::filesystem::path& file) {
  return Engine::ReadDataAsset<UIGeneratorSettings>(file);
}

const UIGeneratorSettings* UIGeneratorSettings::Instance() {
  if (!_instance) {
    // A failed load leaves _instance null, which is what makes the next call try again. The
    // pointer returned below does not share ownership, so don't keep it across ResetInstance.
    _instance = Engine::Resources::Load<UIGeneratorSettings>(RESOURCE_PATH);
    if (!_instance) Engine::Debug::LogError("[SkinSettings] .");
  }
  return _instance.get();
}

}  // namespace Quillfen::UIv2
