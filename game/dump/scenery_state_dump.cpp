/*
 * Builds the "scenery" section from the render settings, the lighting set and the background
 * switch, and the "camera" section from the follow camera. Both only read state. Parts that are
 * missing inside a section become null on their own, while a missing follow camera turns the whole
 * camera section into null.
 */
#include "game/dump/scenery_state_dump.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/state_dump.h"
#include "engine/render/camera.h"
#include "engine/render/render_settings.h"
#include "game/common/bg_set_helper.h"
#include "game/ingame/bg_change_helper.h"
#include "game/ingame/follow_cam.h"

namespace Zephlor::Dump {

using Common::BGSetHelper;
using InGame::BGChangeHelper;
using InGame::FollowCam;
namespace {

using Json = Engine::Json;

Json ToJson(Engine::Color c) {
  return Json::array({c.r, c.g, c.b, c.a});
}
Json ToJson(Engine::Vector3 v) {
  return Json::array({v.x, v.y, v.z});
}

// The background switch of the live stage: the first one on an active object.
const BGChangeHelper* LiveBackgroundChange() {
  std::vector<BGChangeHelper*> found;
  for (Engine::Scene* scene : Engine::SceneManager::LoadedScenes()) {
    for (Engine::GameObject* root : scene->RootObjects()) {
      if (root->IsDestroying()) continue;
      found.clear();
      // Without the second argument the search passes over inactive objects, unlike the searches
      // for enemies and runners.
      root->GetComponentsInChildren(found);
      if (!found.empty()) return found.front();
    }
  }
  return nullptr;
}

Json Scenery() {
  Json section = Json::object();
  section["lightSetting"] = Common::BGSetHelper::LightSettingIndex();
  section["fogColor"] = ToJson(Engine::RenderSettings::FogColor());
  const auto& sky = Engine::RenderSettings::Skybox();
  section["skyColor"] = sky ? ToJson(sky->GetColor("_SkyColor")) : Json();
  const BGChangeHelper* change = LiveBackgroundChange();
  // The flag flips as soon as a switch starts, so it can already be true while the background
  // colours are still blending.
  section["isUniverse"] = change ? Json(change->IsUniverse()) : Json();
  return section;
}

Json Camera() {
  const Engine::Camera* main = Engine::Camera::Main();
  // The component is looked up on the main camera's own object, so a FollowCam elsewhere in the
  // scene is not reported.
  const FollowCam* cam = main ? main->GetComponent<FollowCam>() : nullptr;
  if (!cam) return nullptr;
  Json section = Json::object();
  const Engine::Transform* target = cam->TargetTrans();
  section["target"] = target ? Json(target->Name()) : Json();
  const Engine::Transform* rig = cam->PlayerFollower();
  section["rigPosition"] = rig ? ToJson(rig->Position()) : Json();
  // This is the camera's local position, measured from its parent, whereas rigPosition above comes
  // from Position().
  section["cameraOffset"] = ToJson(cam->GetTransform()->LocalPosition());
  return section;
}

}  // namespace

void SceneryStateDump::Register() {
  Engine::StateDump::Register("scenery", Scenery);
  Engine::StateDump::Register("camera", Camera);
}

void SceneryStateDump::Unregister() {
  Engine::StateDump::Unregister("scenery");
  Engine::StateDump::Unregister("camera");
}

}  // namespace Zephlor::Dump
