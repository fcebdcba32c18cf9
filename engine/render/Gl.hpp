#pragma once
// The OpenGL API the renderer draws with: desktop GL 3.3 core loaded through
// libepoxy natively, OpenGL ES 3.0 (WebGL 2) in the browser. Code that needs
// a call one of them lacks checks MAZE_GLES.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#define MAZE_GLES 1
#else
#include <epoxy/gl.h>
#endif
