#pragma once
// A linked shader program. Sources are written once for both desktop GLSL 3.30 and
// GLSL ES 3.00: the version line is chosen when they are compiled.

#include <string>
#include <string_view>

#include "engine/render/gl.h"

namespace Engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // The source with its version line for desktop or ES.
  static std::string WithVersion(std::string_view body, bool es);
  // Compiles and links; on failure logs the compiler's message naming `name`.
  bool Build(std::string_view name, std::string_view vertex, std::string_view fragment, bool es);
  GLuint Id() const { return _program; }
  GLint Uniform(const char* name) const { return glGetUniformLocation(_program, name); }

 private:
  GLuint _program = 0;
};

}  // namespace Engine
