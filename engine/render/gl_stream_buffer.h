#pragma once
// A buffer of vertices or indices written afresh many times a frame. Each write goes after
// the last one, so no draw still reading an earlier part has to be waited for; when the
// rest of the store is too small, the buffer takes a fresh store (the driver keeps the old
// one while draws read it) and starts again at its beginning. Works alike on OpenGL 3.3
// and OpenGL ES 3.0 (WebGL 2): glBufferData and glBufferSubData only.

#include <cstddef>

#include "engine/render/gl.h"

namespace Engine {

class GlStreamBuffer {
 public:
  GlStreamBuffer() = default;
  ~GlStreamBuffer();
  GlStreamBuffer(const GlStreamBuffer&) = delete;
  GlStreamBuffer& operator=(const GlStreamBuffer&) = delete;

  void Create();
  GLuint Id() const { return _buffer; }
  // Binds the buffer to `target` (an element array buffer: with the vertex array that
  // owns the binding bound) and writes `bytes` of `data`; returns the byte offset they
  // were written at. Offsets keep the alignment of `align` bytes.
  std::size_t Write(GLenum target, const void* data, std::size_t bytes, std::size_t align);

 private:
  GLuint _buffer = 0;
  std::size_t _capacity = 0, _used = 0;
};

}  // namespace Engine
