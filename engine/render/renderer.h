#pragma once
// The drawing back end behind the engine's render system: OpenGL in a window, or
// the null renderer in headless runs. Everything above it (cameras, projections,
// the screen size, capture bookkeeping) is the same whichever is in use.

#include <cstdint>

namespace Engine {

class Camera;
class RenderTexture;
struct UIDrawList;
struct GuiLabel;

class Renderer {
 public:
  virtual ~Renderer() = default;
  // True when this renderer really draws (false for the null renderer).
  virtual bool Draws() const = 0;
  // Draws the scene as `camera` sees it, into its target texture or the screen.
  virtual void RenderCamera(const Camera& camera) = 0;
  // Draws screen-space labels over everything, in order (pixels from the top-left).
  virtual void DrawGuiLabels(const GuiLabel* labels, std::size_t count) = 0;
  // Copies a rectangle of `source` (null: the screen) as RGBA rows from the bottom
  // up into `rgba`; false when nothing could be read.
  virtual bool ReadPixels(const RenderTexture* source, int x, int y, int width, int height,
                          std::uint8_t* rgba) = 0;
  // Shows the finished frame.
  virtual void Present() {}
};

}  // namespace Engine
