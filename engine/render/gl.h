#pragma once
// The OpenGL 3.3 core entry points, for the engine's OpenGL sources only.

#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include <GL/glcorearb.h>
