/*
 * Keeps one process-wide record of the attached OpenGL context: whether it is usable, its
 * generation count and its description. Attach fills the record from the context current at that
 * moment, Detach closes it, and the other methods read it. GPU objects store the generation they
 * were made under and compare it with Generation to learn whether their names still exist.
 */
#include "engine/render/GraphicsDevice.hpp"

#include "engine/render/Gl.hpp"

#include "engine/core/Log.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {
namespace {

struct DeviceState {
  bool available = false;
  uint64_t generation = 0;
  std::string description;
};

DeviceState& State() {
  static DeviceState state;
  return state;
}

}  // namespace

bool GraphicsDevice::Attach() {
  DeviceState& s = State();
  s.available = false;
  // Raised before the version check, so a refused context makes earlier GPU objects stale as well.
  ++s.generation;
#ifdef MAZE_GLES
  // A WebGL 2 context is OpenGL ES 3.0, which has all the renderer needs.
  int version = 33;
#else
  int version = epoxy_gl_version();
#endif
  if (version < 33) {
    Log::Error("Graphics: OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
               std::to_string(version % 10));
    return false;
  }
  const auto* ver = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  s.description = std::string(ver ? ver : "?") + " on " + (renderer ? renderer : "?");
  s.available = true;
  Log::Debug("Graphics: " + s.description);
  return true;
}

void GraphicsDevice::Detach() {
  DeviceState& s = State();
  if (!s.available) return;
  // Runs while the device still reads as available and under the old generation.
  RenderTexture::ReleaseUnusedTemporaries(0);
  s.available = false;
  // Anything made under this attachment is stale from now on.
  ++s.generation;
}

bool GraphicsDevice::IsAvailable() { return State().available; }
uint64_t GraphicsDevice::Generation() { return State().generation; }
const std::string& GraphicsDevice::Description() { return State().description; }
unsigned GraphicsDevice::ScreenFramebuffer() { return 0; }

}  // namespace engine
