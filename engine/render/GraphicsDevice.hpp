#pragma once
// The OpenGL 3.3 core context that drawing uses, as the render module sees
// it. The platform creates the context, makes it current and calls Attach;
// before it destroys the context it calls Detach. Every GPU object of the
// module (meshes, textures, targets, shaders) belongs to one attachment:
// after a Detach they are made again on first use, never deleted twice.
// Without an attached device everything draws nothing and costs nothing.
#include <cstdint>
#include <string>

namespace engine {

class GraphicsDevice {
 public:
  // Checks the current context (GL 3.3 or better); false, with the reason in
  // the log, when it is not usable.
  static bool Attach();
  static void Detach();
  static bool IsAvailable();
  // Changes at every Attach; GPU objects made under another one are stale.
  static uint64_t Generation();
  // "3.3 (Core Profile) Mesa ..." of the attached context.
  static const std::string& Description();
  // Framebuffer of the window (0 for the default one).
  static unsigned ScreenFramebuffer();
};

}  // namespace engine
