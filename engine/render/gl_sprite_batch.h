#pragma once
// Coloured, textured triangles gathered into one buffer and drawn together until the
// texture, the matrix or the clip rectangle changes: the canvases, text and particles
// (whose pictures mostly share one atlas, so a run seldom breaks for its texture).

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/math/math_types.h"
#include "engine/render/gl.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_stream_buffer.h"
#include "engine/render/renderer.h"

namespace Engine {

// Colours in 8 bits a channel, straight alpha.
struct SpriteColor {
  std::uint8_t r = 255, g = 255, b = 255, a = 255;
  SpriteColor() = default;
  explicit SpriteColor(Vector4 c);
};

// A corner: where it is, what it reads of the texture and its colours. The texel t is
// drawn as rgb mix(rim, color, t.rgb) and alpha t.a x mix(rim.a, color.a, t.r): with a
// black rim of the colour's alpha (the default) that is colour x texel, and an outlined
// glyph's picture (its share in rgb, the cover of glyph and rim in alpha) draws the glyph
// in `color` over its rim in `rim` in one pass.
struct SpriteVertex {
  Vector3 position;
  Vector2 uv;
  SpriteColor color;
  SpriteColor rim;
  SpriteVertex(Vector3 position, Vector2 uv, Vector4 color);
  SpriteVertex(Vector3 position, Vector2 uv, Vector4 color, Vector4 rim);
};

class GlSpriteBatch {
 public:
  GlSpriteBatch() = default;
  ~GlSpriteBatch();
  GlSpriteBatch(const GlSpriteBatch&) = delete;
  GlSpriteBatch& operator=(const GlSpriteBatch&) = delete;

  bool Init(bool es);
  // Starts drawing with `matrix` (to clip space); the caller sets blending and depth
  // and ends a run (End) before changing them.
  void Begin(const Matrix4x4& matrix);
  void SetTexture(GLuint texture);
  // Clips to a rectangle of the target in pixels (bottom-left origin), or stops clipping.
  void SetClip(bool clip, Rect rect);
  void Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c);
  // Corners in order round the quad.
  void Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
            const SpriteVertex& d);
  // Quads per draw at most (their corners are numbered in 16 bits).
  static constexpr std::size_t kMostQuads = 16384;
  // Draws what has been gathered.
  void Flush();
  // Ends a run of drawing: flushes and stops clipping.
  void End();
  // What the batch has asked of the GPU since the last TakeStats, and a fresh count.
  RenderStats TakeStats() { return std::exchange(_stats, {}); }

 private:
  GlProgram _program;
  GLint _matrixLocation = -1;
  // Points the corners' attributes at the corners written at `base` in the stream.
  void PointAttributes(std::size_t base);

  GLuint _vao = 0, _ibo = 0;
  GlStreamBuffer _vertexStream;
  GLuint _texture = 0;
  Matrix4x4 _matrix{1.0f};
  bool _clip = false;
  Rect _clipRect;
  std::vector<SpriteVertex> _vertices;
  RenderStats _stats;
};

}  // namespace Engine
