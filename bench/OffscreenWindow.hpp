#pragma once
// The offscreen 1280 x 720 GL window the drawing benchmarks measure in, on
// the software rasteriser with the settings the tests use (2 threads);
// values already in the environment are kept. Null when no context can be
// made, and the benchmark then skips.
#include <cstdlib>
#include <memory>

#include "engine/platform/Platform.hpp"

inline std::unique_ptr<engine::Platform> OpenOffscreenWindow() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("MESA_GL_VERSION_OVERRIDE", "3.3", 0);
  setenv("MESA_GLSL_VERSION_OVERRIDE", "330", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  engine::PlatformOptions options;
  options.offscreen = true;
  options.width = 1280;
  options.height = 720;
  auto platform = std::make_unique<engine::Platform>(options);
  if (!platform->CanDraw()) return nullptr;
  return platform;
}
