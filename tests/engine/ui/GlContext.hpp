#pragma once
// An OpenGL 3.3 core context on a small pixel buffer, through EGL on
// Mesa's surfaceless platform, so the interface can be drawn and read back
// with no window or display. Not available everywhere: tests skip when
// Ok() is false.
#include <epoxy/egl.h>

#include <cstring>
#include <vector>

namespace uitest {

class GlContext {
 public:
  GlContext(int width, int height) {
    // Asked through the extension: the loader aborts on a missing core call.
    const char* extensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (!extensions || !std::strstr(extensions, "EGL_EXT_platform_base") ||
        !std::strstr(extensions, "EGL_MESA_platform_surfaceless")) {
      return;
    }
    display_ = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) return;
    if (!eglBindAPI(EGL_OPENGL_API)) return;
    EGLConfig config = nullptr;
    if (!FindConfig(config)) return;
    const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttribs);
    if (surface_ == EGL_NO_SURFACE) return;
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                     EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, contextAttribs);
    if (context_ == EGL_NO_CONTEXT) return;
    ok_ = eglMakeCurrent(display_, surface_, surface_, context_);
  }
  ~GlContext() {
    if (display_ == EGL_NO_DISPLAY) return;
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
  }
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool Ok() const { return ok_; }

 private:
  // An RGBA8 pixel-buffer config for desktop GL. Listed by hand: Mesa's
  // eglChooseConfig finds none for desktop GL on this platform.
  bool FindConfig(EGLConfig& out) {
    EGLint count = 0;
    if (!eglGetConfigs(display_, nullptr, 0, &count) || count <= 0) return false;
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglGetConfigs(display_, configs.data(), count, &count);
    for (EGLConfig c : configs) {
      EGLint surface = 0, renderable = 0, red = 0, alpha = 0;
      eglGetConfigAttrib(display_, c, EGL_SURFACE_TYPE, &surface);
      eglGetConfigAttrib(display_, c, EGL_RENDERABLE_TYPE, &renderable);
      eglGetConfigAttrib(display_, c, EGL_RED_SIZE, &red);
      eglGetConfigAttrib(display_, c, EGL_ALPHA_SIZE, &alpha);
      if ((surface & EGL_PBUFFER_BIT) && (renderable & EGL_OPENGL_BIT) && red == 8 && alpha == 8) {
        out = c;
        return true;
      }
    }
    return false;
  }

  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
  bool ok_ = false;
};

}  // namespace uitest
