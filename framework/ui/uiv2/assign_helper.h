#pragma once
// The one screen whose button and toggle events count: screens mount themselves when
// they come up and unmount when they go. The screen is held by a weak handle, so a
// destroyed screen reads as none.

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "framework/ui/uiv2/ui_base.h"

namespace Quillfen::UIv2 {

class AssignHelper {
 public:
  AssignHelper() = delete;

  // Makes `script` the mounted screen; false (with an error) when it is null or not a
  // scene component.
  static bool MountUI(IClickEventable* script);
  // Clears the mounted screen if it is `script`; any other screen stays mounted.
  static void UnmountUI(IClickEventable* script);
  // The mounted screen, or null (none mounted, or destroyed since).
  static IClickEventable* MountedUI();

 private:
  static inline Engine::Ref<Engine::Component> _mountedScript;
};

}  // namespace Quillfen::UIv2
