#pragma once
// Draws each frame through the current renderer: every enabled camera in rising
// depth order, then the canvases' draw list, then the immediate-mode labels; shows
// the frame once the frame's end-of-frame work is done. Headless runs install it
// too: the immediate-mode callbacks and the canvas layout run the same.

#include <memory>
#include <vector>

#include "engine/assets/texture_2d.h"
#include "engine/core/runtime.h"

namespace Engine {

class Camera;
struct UIDrawList;

class RenderSystem final : public RuntimeSystem {
 public:
  // The canvases' part of a frame, from the UI above: `collect` lays them out and returns
  // what they draw; `layout` only lays them out, for renderers that draw nothing. The
  // UI installs it once, when the program starts (engine/ui/canvas_draw.cpp).
  struct CanvasLayer {
    const UIDrawList& (*collect)() = nullptr;
    void (*layout)() = nullptr;
  };
  static void SetCanvasLayer(CanvasLayer layer);

  void Draw() override;
  void EndFrame() override;

  // Keeps a copy of every finished frame (the last one is saved by --screenshot).
  void SetKeepLastFrame(bool keep) { _keepLastFrame = keep; }
  // The last finished frame, or null when none was kept.
  std::shared_ptr<const Texture2D> LastFrame() const { return _lastFrame; }

 private:
  bool _keepLastFrame = false;
  std::shared_ptr<Texture2D> _lastFrame;
  std::vector<Camera*> _cameras;  // this frame's, while it draws (kept for the capacity)
};

}  // namespace Engine
