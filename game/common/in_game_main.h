#pragma once
// The game scene's entry: starts the stage manager once the scene is loaded, and the
// background music (a looping list of tracks) unless it already plays.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Zephlor::Common {

class StageManager;

class InGameMain : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<InGameMain>& t);

  void Start() override;
  // Starts the stage manager and the music and sets 60 frames per second.
  void Init();

 private:
  Engine::Ref<StageManager> _stageManager;
  std::vector<std::string> _bgmList;  // resource paths of the music tracks, in order
  float _bgmVolume = 0.6f;            // under the effects
};

}  // namespace Zephlor::Common
