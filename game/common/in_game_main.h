#pragma once
// The game scene's entry: starts the stage manager once the scene is loaded.

#include "engine/core/component.h"
#include "engine/core/type_registry.h"

namespace Zephlor::Common {

class StageManager;

class InGameMain : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<InGameMain>& t);

  void Start() override;
  // Starts the stage manager and sets 60 frames per second.
  void Init();

 private:
  Engine::Ref<StageManager> _stageManager;
};

}  // namespace Zephlor::Common
