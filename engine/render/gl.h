#pragma once
// The OpenGL entry points, for the engine's OpenGL sources only: OpenGL 3.3 core on the
// desktop, OpenGL ES 3.0 (WebGL 2) in a browser. The renderer uses only what both have.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
#endif
