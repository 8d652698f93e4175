#pragma once
// A texture a camera can draw into instead of the screen. It describes the target;
// the renderer makes and keeps the GPU side, keyed by the texture's id, and frees it
// when the texture is gone.

#include <cstdint>
#include <memory>

namespace Engine {

class RenderTexture {
 public:
  // Sizes below 1 become 1; `depthBits` is 0 (no depth buffer), 16, 24 or 32.
  RenderTexture(int width, int height, int depthBits = 24);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  int DepthBits() const { return _depthBits; }
  // Unique for the life of the program; never reused.
  std::uint64_t Id() const { return _id; }

  // The target that reads (ReadPixels) and draws use; null is the screen.
  static std::shared_ptr<RenderTexture> Active() { return _active; }
  static void SetActive(std::shared_ptr<RenderTexture> target) { _active = std::move(target); }

 private:
  int _width, _height, _depthBits;
  std::uint64_t _id;
  static inline std::shared_ptr<RenderTexture> _active;
};

}  // namespace Engine
