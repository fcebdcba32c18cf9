// Every test program runs as scripts/test runs it, started by a plain ctest
// or by hand: an offscreen window, a silent sound card, GL 3.3 on llvmpipe
// with two threads. A value already set (a developer's own) is kept.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    const char* const defaults[][2] = {
        {"SDL_VIDEODRIVER", "offscreen"},       {"SDL_AUDIODRIVER", "dummy"},
        {"MESA_GL_VERSION_OVERRIDE", "3.3"},    {"MESA_GLSL_VERSION_OVERRIDE", "330"},
        {"LP_NUM_THREADS", "2"},
    };
    for (const auto& d : defaults) ::setenv(d[0], d[1], 0);
  }
};

// Before main, so before SDL or the GL driver read them.
const TestEnvironment environment;

}  // namespace
