/*
 * Gathers quads in memory and draws them with one indexed call when the state they share is about
 * to change. Begin, SetTexture and SetClip compare the new value with the current one and flush
 * first if it differs, so gathered corners are drawn with the state they were added under. Init
 * has to succeed before anything is flushed, as it makes the program, the vertex array and the
 * fixed indices that each draw reads from their start.
 */
#include "engine/render/gl_sprite_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aRim;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
out vec4 vRim;
void main() {
  vUv = aUv;
  vColor = aColor;
  vRim = aRim;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vRim;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = vec4(mix(vRim.rgb, vColor.rgb, t.rgb), t.a * mix(vRim.a, vColor.a, t.r));
}
)";

// Clamps before the cast, since a value outside 0 to 1 would wrap in 8 bits; 0.5 gives 127.5,
// rounded to 128.
std::uint8_t Byte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

SpriteColor::SpriteColor(Vector4 c) : r(Byte(c.x)), g(Byte(c.y)), b(Byte(c.z)), a(Byte(c.w)) {}

SpriteVertex::SpriteVertex(Vector3 position_, Vector2 uv_, Vector4 color_)
    : SpriteVertex(position_, uv_, color_, {0, 0, 0, color_.w}) {}

SpriteVertex::SpriteVertex(Vector3 position_, Vector2 uv_, Vector4 color_, Vector4 rim_)
    : position(position_), uv(uv_), color(color_), rim(rim_) {}

GlSpriteBatch::~GlSpriteBatch() {
  if (_ibo) glDeleteBuffers(1, &_ibo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

// The vertex array records the buffer bound to GL_ARRAY_BUFFER here, so the stream must already be
// bound. `base` moves with each write, hence a call per flush.
void GlSpriteBatch::PointAttributes(std::size_t base) {
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  const auto at = [base](std::size_t offset) {
    return reinterpret_cast<const void*>(base + offset);
  };
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, position)));
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(SpriteVertex, uv)));
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(SpriteVertex, color)));
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(SpriteVertex, rim)));
}

bool GlSpriteBatch::Init(bool es) {
  if (!_program.Build("sprite", kVertex, kFragment, es)) return false;
  _matrixLocation = _program.Uniform("uMatrix");
  glUseProgram(_program.Id());
  glUniform1i(_program.Uniform("uTexture"), 0);
  glGenVertexArrays(1, &_vao);
  _vertexStream.Create();
  glBindVertexArray(_vao);
  for (GLuint attribute = 0; attribute < 4; ++attribute)
    glEnableVertexAttribArray(attribute);
  // Every quad's two triangles, once: corners 0 1 2 and 0 2 3.
  std::vector<std::uint16_t> indices;
  indices.reserve(6 * kMostQuads);
  // Quad 1 gets 4 5 6 4 6 7; the last quad ends at corner 4 * 16383 + 3 = 65535, the largest
  // 16-bit index.
  for (std::size_t q = 0; q < kMostQuads; ++q)
    for (const std::size_t corner : {0, 1, 2, 0, 2, 3})
      indices.push_back(static_cast<std::uint16_t>(4 * q + corner));
  glGenBuffers(1, &_ibo);
  // The vertex array keeps this binding, so it must be bound now; Flush then needs no index buffer
  // call of its own.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)), indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  _vertices.reserve(4 * 1024);
  return true;
}

void GlSpriteBatch::Begin(const Matrix4x4& matrix) {
  // Runs drawn with one matrix (particles, then the world's labels) share a draw.
  if (matrix != _matrix) Flush();
  _matrix = matrix;
}

void GlSpriteBatch::SetTexture(GLuint texture) {
  if (texture == _texture) return;
  Flush();
  _texture = texture;
}

void GlSpriteBatch::SetClip(bool clip, Rect rect) {
  // While clipping stays off, a different rectangle changes nothing and does not break the run.
  if (clip == _clip && (!clip || rect == _clipRect)) return;
  Flush();
  _clip = clip;
  _clipRect = rect;
}

void GlSpriteBatch::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  Quad(a, b, c, c);  // the second triangle has no area
}

void GlSpriteBatch::Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                         const SpriteVertex& d) {
  if (_vertices.size() >= 4 * kMostQuads) Flush();
  _vertices.push_back(a);
  _vertices.push_back(b);
  _vertices.push_back(c);
  _vertices.push_back(d);
}

void GlSpriteBatch::Flush() {
  if (_vertices.empty()) return;
  if (_clip) {
    glEnable(GL_SCISSOR_TEST);
    // Rounds outwards to whole pixels: edges at 10.4 and 20.2 give x = 10 and a width of 21 - 10 =
    // 11, keeping partly covered pixels.
    const auto x = static_cast<GLint>(std::floor(_clipRect.x));
    const auto y = static_cast<GLint>(std::floor(_clipRect.y));
    glScissor(x, y, static_cast<GLsizei>(std::ceil(_clipRect.XMax()) - x),
              static_cast<GLsizei>(std::ceil(_clipRect.YMax()) - y));
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  glUseProgram(_program.Id());
  glUniformMatrix4fv(_matrixLocation, 1, GL_FALSE, &_matrix[0][0]);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, _texture);
  glBindVertexArray(_vao);
  // Write runs first, as the argument, and leaves the stream bound for PointAttributes. The offset
  // goes into the pointers, so indices count from 0 in each draw.
  PointAttributes(_vertexStream.Write(GL_ARRAY_BUFFER, _vertices.data(),
                                      _vertices.size() * sizeof(SpriteVertex), sizeof(float)));
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_vertices.size() / 4 * 6), GL_UNSIGNED_SHORT,
                 nullptr);
  glBindVertexArray(0);
  ++_stats.drawCalls;
  ++_stats.textureBinds;
  ++_stats.bufferUploads;
  _stats.uploadBytes += _vertices.size() * sizeof(SpriteVertex);
  _vertices.clear();
}

void GlSpriteBatch::End() {
  // Flushes before clipping is dropped, so the last quads still get their clip.
  Flush();
  _clip = false;
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
