#pragma once
// The renderer in use (Service Locator). Headless runs and tests get the null
// renderer unless a window installs the OpenGL one.

#include "engine/render/renderer.h"

namespace Engine {

class Graphics {
 public:
  // The renderer in use; never null.
  static Renderer& Current();
  // Installs a renderer (not owned); null goes back to the null renderer.
  static void SetRenderer(Renderer* renderer);
};

}  // namespace Engine
