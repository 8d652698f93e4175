#include "engine/render/gl_sprite_batch.h"

#include <cmath>
#include <cstddef>

namespace Engine {
namespace {

constexpr const char* kVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uMatrix;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

constexpr const char* kFragment = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
  fragColor = vColor * texture(uTexture, vUv);
}
)";

}  // namespace

GlSpriteBatch::~GlSpriteBatch() {
  if (_vbo) glDeleteBuffers(1, &_vbo);
  if (_vao) glDeleteVertexArrays(1, &_vao);
}

bool GlSpriteBatch::Init(bool es) {
  if (!_program.Build("sprite", kVertex, kFragment, es)) return false;
  _matrixLocation = _program.Uniform("uMatrix");
  glUseProgram(_program.Id());
  glUniform1i(_program.Uniform("uTexture"), 0);
  glGenVertexArrays(1, &_vao);
  glGenBuffers(1, &_vbo);
  glBindVertexArray(_vao);
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  const auto stride = static_cast<GLsizei>(sizeof(SpriteVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SpriteVertex, color)));
  glBindVertexArray(0);
  _vertices.reserve(6 * 1024);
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
  if (clip == _clip && (!clip || rect == _clipRect)) return;
  Flush();
  _clip = clip;
  _clipRect = rect;
}

void GlSpriteBatch::Triangle(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c) {
  _vertices.push_back(a);
  _vertices.push_back(b);
  _vertices.push_back(c);
}

void GlSpriteBatch::Quad(const SpriteVertex& a, const SpriteVertex& b, const SpriteVertex& c,
                         const SpriteVertex& d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void GlSpriteBatch::Flush() {
  if (_vertices.empty()) return;
  if (_clip) {
    glEnable(GL_SCISSOR_TEST);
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
  glBindBuffer(GL_ARRAY_BUFFER, _vbo);
  // A fresh store each time, so the driver need not wait for the last draw.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(SpriteVertex)),
               _vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_vertices.size()));
  glBindVertexArray(0);
  ++_stats.drawCalls;
  ++_stats.textureBinds;
  ++_stats.bufferUploads;
  _stats.uploadBytes += _vertices.size() * sizeof(SpriteVertex);
  _vertices.clear();
}

void GlSpriteBatch::End() {
  Flush();
  _clip = false;
  glDisable(GL_SCISSOR_TEST);
}

}  // namespace Engine
