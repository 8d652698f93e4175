/*
 * Computes the logo's scale and alpha afresh in each LateUpdate from the animator's state and its
 * elapsed time, keeping no state of its own.
 */
#include "framework/core/logo_motion.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/canvas_group.h"
#include "framework/util/ease_util.h"

namespace Quillfen::Core {

void LogoMotion::Reflect(Engine::TypeBuilder<LogoMotion>&) {}
ENGINE_REGISTER_COMPONENT(LogoMotion);

void LogoMotion::LateUpdate() {
  const Engine::Animator* animator = GetComponent<Engine::Animator>();
  Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
  if (animator == nullptr) return;
  const Engine::AnimatorStateInfo& state = animator->CurrentState();
  // These values hold for each state other than "Logo".
  float scale = START_SCALE, alpha = 0;
  if (state.IsName("Logo")) {
    const float grow = std::clamp(state.time / GROW_SECONDS, 0.0f, 1.0f);
    // The scale is 0.6 + 0.4 * the eased progress.
    scale = START_SCALE + (1 - START_SCALE) * Util::EaseUtil::BackOut(grow);
    // Opacity is full at 0.35 s, before growth ends at 0.6 s; 0.175 s gives 0.5.
    alpha = std::clamp(state.time / FADE_IN_SECONDS, 0.0f, 1.0f);
  }
  GetTransform()->SetLocalScale({scale, scale, 1});
  if (group != nullptr) group->SetAlpha(alpha);
}

}  // namespace Quillfen::Core
