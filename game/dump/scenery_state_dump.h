#pragma once
// The scenery's and the camera's sections of the state dump:
//   "scenery": {"lightSetting", "fogColor": [r, g, b, a], "skyColor": [r, g, b, a] (null
//               without a sky), "isUniverse" (null without a live background switch)}
//   "camera":  {"target" (the followed object's name or null), "rigPosition": [x, y, z],
//               "cameraOffset": [x, y, z]}                 (null without a follow camera)

namespace Zephlor::Dump {

class SceneryStateDump {
 public:
  SceneryStateDump() = delete;
  // Adds the sections to Engine::StateDump.
  static void Register();
  static void Unregister();
};

}  // namespace Zephlor::Dump
