#pragma once
// Moves one logo of the logo scene by its animator's state: before "Logo" plays the logo
// waits small and clear; while "Logo" plays it springs up to full size and fades in.

#include "engine/core/component.h"
#include "engine/core/type_info.h"

namespace Quillfen::Core {

class LogoMotion final : public Engine::Component {
 public:
  static void Reflect(Engine::TypeBuilder<LogoMotion>& t);

  static constexpr float START_SCALE = 0.6f;
  static constexpr float GROW_SECONDS = 0.6f;
  static constexpr float FADE_IN_SECONDS = 0.35f;

  void LateUpdate() override;
};

}  // namespace Quillfen::Core
