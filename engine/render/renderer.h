#pragma once
// The drawing back end behind the engine's render system: OpenGL in a window, or
// the null renderer in headless runs. Everything above it (cameras, projections,
// the screen size, capture bookkeeping) is the same whichever is in use.

#include <cstddef>
#include <cstdint>
#include <span>

namespace Engine {

class Camera;
class RenderTexture;
struct UIDrawList;
struct GuiLabel;

// What a renderer asked of the GPU in one frame.
struct RenderStats {
  int drawCalls = 0;
  int textureBinds = 0;
  int bufferUploads = 0;  // vertex, index and texture data sent, in calls
  std::size_t uploadBytes = 0;
  std::size_t textureBytes = 0;  // the part of uploadBytes that was texture pixels
  std::size_t meshIndices = 0;   // triangle corners of the mesh surfaces drawn

  RenderStats& operator+=(const RenderStats& other) {
    drawCalls += other.drawCalls;
    textureBinds += other.textureBinds;
    bufferUploads += other.bufferUploads;
    uploadBytes += other.uploadBytes;
    textureBytes += other.textureBytes;
    meshIndices += other.meshIndices;
    return *this;
  }
};

class Renderer {
 public:
  virtual ~Renderer() = default;
  // True when this renderer really draws (false for the null renderer).
  virtual bool Draws() const = 0;
  // Draws the scene as `camera` sees it, into its target texture or the screen.
  virtual void RenderCamera(const Camera& camera) = 0;
  // Draws the canvases' quads and text over the scene, in list order.
  virtual void DrawUI(const UIDrawList& list) = 0;
  // Draws immediate-mode labels over everything, in order.
  virtual void DrawGuiLabels(std::span<const GuiLabel> labels) = 0;
  // Copies a rectangle of `source` (null: the screen) as RGBA rows from the bottom
  // up into `rgba`; false when nothing could be read.
  virtual bool ReadPixels(const RenderTexture* source, int x, int y, int width, int height,
                          std::uint8_t* rgba) = 0;
  // Shows the finished frame.
  virtual void Present() {}
  // What the last frame shown asked of the GPU (nothing for a renderer that does not draw).
  virtual RenderStats LastFrameStats() const { return {}; }
};

}  // namespace Engine
