#include "engine/render/gl_stream_buffer.h"

#include <algorithm>

namespace Engine {

GlStreamBuffer::~GlStreamBuffer() {
  if (_buffer) glDeleteBuffers(1, &_buffer);
}

void GlStreamBuffer::Create() {
  glGenBuffers(1, &_buffer);
}

std::size_t GlStreamBuffer::Write(GLenum target, const void* data, std::size_t bytes,
                                  std::size_t align) {
  glBindBuffer(target, _buffer);
  std::size_t at = (_used + align - 1) / align * align;
  if (at + bytes > _capacity) {
    // Room for several writes of this size, so a fresh store is seldom needed: each
    // costs the driver more than a write into the one it has.
    _capacity = std::max(_capacity, 4 * bytes);
    glBufferData(target, static_cast<GLsizeiptr>(_capacity), nullptr, GL_STREAM_DRAW);
    at = 0;
  }
  glBufferSubData(target, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes), data);
  _used = at + bytes;
  return at;
}

}  // namespace Engine
