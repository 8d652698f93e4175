#pragma once
// The renderer of headless runs: draws nothing and reads back black pixels, so code
// that renders or captures works the same without a window.

#include "engine/render/renderer.h"

namespace Engine {

class NullRenderer final : public Renderer {
 public:
  bool Draws() const override { return false; }
  void RenderCamera(const Camera&) override {}
  void DrawUI(const UIDrawList&) override {}
  void DrawGuiLabels(std::span<const GuiLabel>) override {}
  bool ReadPixels(const RenderTexture* source, int x, int y, int width, int height,
                  std::uint8_t* rgba) override;
};

}  // namespace Engine
