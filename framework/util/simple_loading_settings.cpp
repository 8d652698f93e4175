/*
 * Ties the settings document to the C++ members: each Reflect pairs a document name with a field,
 * and FromFile gives the file to the general data asset reader. The strings must match the
 * documents, so changing one cuts off existing files, while a member can be renamed freely.
 */
#include "framework/util/simple_loading_settings.h"

#include "engine/assets/data_asset.h"
#include "engine/core/type_registry.h"

namespace Quillfen::Util {

void SimpleLoadingSettings::FullOfScreen::Reflect(Engine::StructBuilder<FullOfScreen>& t) {
  t.Field("DimdColor", &FullOfScreen::DimdColor);
  t.Field("Thumbnail", &FullOfScreen::Thumbnail);
  t.Field("Duration_show", &FullOfScreen::Duration_show);
  t.Field("Duration_hide", &FullOfScreen::Duration_hide);
}

void SimpleLoadingSettings::PartsOfScreen::Reflect(Engine::StructBuilder<PartsOfScreen>& t) {
  t.Field("DimdColor", &PartsOfScreen::DimdColor);
  t.Field("LoadingIcon", &PartsOfScreen::LoadingIcon);
  t.Field("DirectingStyle", &PartsOfScreen::DirectingStyle);
  t.Field("DirectingSpeed", &PartsOfScreen::DirectingSpeed);
}

// Both members are optional; one left unset makes its accessor return null, which the view checks
// for.
void SimpleLoadingSettings::Reflect(Engine::StructBuilder<SimpleLoadingSettings>& t) {
  t.Field("FullOfScreenInfo", &SimpleLoadingSettings::_fullOfScreen);
  t.Field("PartsOfScreenInfo", &SimpleLoadingSettings::_partsOfScreen);
}

std::shared_ptr<const SimpleLoadingSettings> SimpleLoadingSettings::FromFile(
    std::string /*resourcePath*/, const std::filesystem::path& file) {
  return Engine::ReadDataAsset<SimpleLoadingSettings>(file);
}

}  // namespace Quillfen::Util
