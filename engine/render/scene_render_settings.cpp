/*
 * Carries a scene's fog, skybox and ambient light from its reflected fields into the shared
 * RenderSettings.
 */
#include "engine/render/scene_render_settings.h"

#include "engine/core/type_registry.h"
#include "engine/render/render_settings.h"

namespace Engine {

void SceneRenderSettings::Reflect(TypeBuilder<SceneRenderSettings>& t) {
  t.Field("_fog", &SceneRenderSettings::_fog);
  t.Field("_fogColor", &SceneRenderSettings::_fogColor);
  t.Field("_fogStartDistance", &SceneRenderSettings::_fogStartDistance);
  t.Field("_fogEndDistance", &SceneRenderSettings::_fogEndDistance);
  t.Field("_skybox", &SceneRenderSettings::_skybox);
  t.Field("_ambientLight", &SceneRenderSettings::_ambientLight);
}
ENGINE_REGISTER_COMPONENT(SceneRenderSettings);

// Copies every field, defaults included, so a scene with _fog false turns off fog that an earlier
// one had set. Changing a field after this call does not reach RenderSettings.
void SceneRenderSettings::Awake() {
  RenderSettings::SetFog(_fog);
  RenderSettings::SetFogColor(_fogColor);
  RenderSettings::SetFogStartDistance(_fogStartDistance);
  RenderSettings::SetFogEndDistance(_fogEndDistance);
  RenderSettings::SetSkybox(_skybox);
  RenderSettings::SetAmbientLight(_ambientLight);
}

}  // namespace Engine
