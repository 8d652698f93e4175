/*
 * Compiles a vertex and a fragment shader, links them, and keeps the program only when every step
 * succeeds. Needs a current OpenGL context, in the destructor too.
 */
#include "engine/render/gl_program.h"

#include "engine/core/log.h"

namespace Engine {
namespace {

GLuint Compile(std::string_view name, GLenum stage, const std::string& source) {
  const GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    Debug::LogError("[GlProgram] " + std::string(name) +
                    (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                    " shader does not compile: " + log);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (_program) glDeleteProgram(_program);
}

// GLSL wants the version line first, so `body` must not carry its own; ES fragment shaders have no
// default float precision, so one is set.
std::string GlProgram::WithVersion(std::string_view body, bool es) {
  std::string source = es ? "#version 300 es\n" : "#version 330 core\n";
  if (es) source += "precision highp float;\n";
  source += body;
  return source;
}

bool GlProgram::Build(std::string_view name, std::string_view vertex, std::string_view fragment,
                      bool es) {
  const GLuint vs = Compile(name, GL_VERTEX_SHADER, WithVersion(vertex, es));
  const GLuint fs = Compile(name, GL_FRAGMENT_SHADER, WithVersion(fragment, es));
  // Both stages are compiled before this check, so one attempt logs the errors of both.
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    Debug::LogError("[GlProgram] " + std::string(name) + " does not link: " + log);
    glDeleteProgram(program);
    return false;
  }
  // Replaced only after a successful link, so a failed rebuild keeps the old program; after a
  // rebuild, uniform locations must be looked up again.
  if (_program) glDeleteProgram(_program);
  _program = program;
  return true;
}

}  // namespace Engine
