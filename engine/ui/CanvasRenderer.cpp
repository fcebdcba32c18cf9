/*
 * Turns the interface's draw list into one mesh per frame and draws it batch by batch with a
 * single shader. Attach hooks the renderer into the RenderSystem, which then calls Draw with the
 * framebuffer size. Draw builds the mesh on the CPU first, makes the GL objects through
 * EnsureDevice if needed, uploads vertices and indices, and binds a texture per batch. The mesh
 * has to be complete before AtlasHandle uploads a font's atlas, because building it can bake
 * glyphs and grow the atlas. Fonts are told the frame is over only after the last batch.
 */
#include "engine/ui/CanvasRenderer.hpp"

#include "engine/render/Gl.hpp"

#include <cstddef>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/GraphicsDevice.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Font.hpp"

#if __has_include("engine/render/RenderSystem.hpp")
#include "engine/render/RenderSystem.hpp"
#define MAZE_UI_HAS_RENDER_SYSTEM 1
#endif

namespace engine {

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
uniform vec2 uUvScale;
out vec2 vUv;
out vec4 vColor;
void main() {
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
  vUv = aUv * uUvScale;
  vColor = aColor;
}
)";

// Mode 0: an RGBA picture. Mode 1: a glyph atlas, coverage in red.
const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uMode;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  if (uMode == 1) t = vec4(1.0, 1.0, 1.0, t.r);
  fragColor = t * vColor;
}
)";

}  // namespace

bool CanvasRenderer::Attach(UISystem& ui, std::shared_ptr<CanvasRenderer>& out) {
#ifdef MAZE_UI_HAS_RENDER_SYSTEM
  RenderSystem* render = ui.world().FindSystem<RenderSystem>();
  if (!render) return false;
  out = std::make_shared<CanvasRenderer>(ui);
  // The overlay holds only a weak pointer, so the caller's `out` decides how long the renderer
  // lives; once it is released the callback does nothing.
  std::weak_ptr<CanvasRenderer> weak = out;
  render->AddOverlay([weak](int width, int height) {
    if (auto r = weak.lock()) r->Draw(width, height);
  });
  return true;
#else
  (void)ui;
  (void)out;
  return false;
#endif
}

bool CanvasRenderer::EnsureDevice() {
  if (generation_ != GraphicsDevice::Generation()) {
    // A new context: the old names mean nothing in it.
    generation_ = GraphicsDevice::Generation();
    deviceReady_ = deviceFailed_ = false;
    // Dropping the entries makes AtlasHandle create and fill new textures, since a fresh entry has
    // handle 0 and version 0 while a font's version starts at 1.
    atlases_.clear();
  }
  if (deviceReady_) return true;
  // A failed build is remembered for this context, so the error is logged once rather than on each
  // frame.
  if (deviceFailed_) return false;
  GlProgram program;
  std::string error;
  if (!program.Build(kVertexShader, kFragmentShader, error)) {
    Log::Error("Interface shader failed to build: " + error);
    deviceFailed_ = true;
    return false;
  }
  program_ = program.Take();
  uScreen_ = glGetUniformLocation(program_, "uScreen");
  uUvScale_ = glGetUniformLocation(program_, "uUvScale");
  uMode_ = glGetUniformLocation(program_, "uMode");
  uTexture_ = glGetUniformLocation(program_, "uTexture");

  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array must be bound first: it records the index buffer binding and, through each
  // glVertexAttribPointer call, the vertex buffer bound at that moment.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  constexpr GLsizei stride = sizeof(CanvasVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CanvasVertex, color)));
  glBindVertexArray(0);

  // One white pixel lets plain batches run through the same shader, as white times the vertex
  // colour is the vertex colour. The filters are set because the default minifying filter expects
  // mipmaps, without which the texture would be incomplete.
  const unsigned char white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  deviceReady_ = true;
  return true;
}

unsigned CanvasRenderer::AtlasHandle(const Font& font, int& size) {
  AtlasTexture& a = atlases_[font.Id()];
  if (!a.handle) {
    glGenTextures(1, &a.handle);
    glBindTexture(GL_TEXTURE_2D, a.handle);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  }
  // The version changes when glyphs are baked or cleared, the size when the atlas grows; either
  // one uploads the whole atlas again.
  if (a.version != font.AtlasVersion() || a.size != font.AtlasSize()) {
    glBindTexture(GL_TEXTURE_2D, a.handle);
    // Atlas rows are tightly packed single bytes, hence alignment 1; afterwards GL's default of 4
    // is put back for other uploads.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font.AtlasSize(), font.AtlasSize(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font.AtlasPixels().data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    a.version = font.AtlasVersion();
    a.size = font.AtlasSize();
  }
  size = a.size;
  return a.handle;
}

void CanvasRenderer::Draw(int width, int height) {
  items_.clear();
  ui_.CollectGraphics(items_);
  mesh_.Clear();
  BuildCanvasMesh(items_, mesh_);
  // EnsureDevice comes last in the test, so no GL objects are made until there is something to
  // draw.
  if (mesh_.indices().empty() || width <= 0 || height <= 0 || !EnsureDevice()) return;

  // The mesh is in the pointer's screen pixels, which the viewport covers
  // whatever the drawable's own size.
  Vec2 screen = ui_.world().GetSystem<InputSystem>().ScreenSize();

  // The depth mask is never asked for: WebGL answers that query only once
  // the device has drawn everything sent before it, so the browser's frame
  // waited for the whole scene. With the depth test off nothing writes
  // depth anyway. (The switches below are answered from the browser's copy.)
  GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST);
  GLboolean cull = glIsEnabled(GL_CULL_FACE);
  GLboolean blend = glIsEnabled(GL_BLEND);

  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: half-transparent over 1 gives
  // 0.5 + 1 * 0.5 = 1, where GL_SRC_ALPHA would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);

  glUseProgram(program_);
  glUniform2f(uScreen_, screen.x, screen.y);
  glUniform1i(uTexture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.vertices().size() * sizeof(CanvasVertex)),
               mesh_.vertices().data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_.indices().size() * sizeof(uint32_t)),
               mesh_.indices().data(), GL_STREAM_DRAW);

  std::vector<Font*> fonts;
  for (const CanvasBatch& b : mesh_.batches()) {
    // White is also the fallback for a batch without a texture or whose texture has no GPU handle
    // yet, which then shows as plain colour.
    GLuint texture = white_;
    float uvScale = 1;
    int mode = 0;
    if (b.source == CanvasBatch::Source::Texture && b.texture) {
      GLuint h = b.texture->GpuHandle();
      if (h) texture = h;
    } else if (b.source == CanvasBatch::Source::FontAtlas && b.font) {
      int size = 1;
      texture = AtlasHandle(*b.font, size);
      // Glyph uvs are atlas pixels, scaled by the size at drawing time. A glyph at x = 256 maps to
      // 0.5 in a 512 atlas and to 0.25 after growth to 1024, so vertices added before the growth
      // remain right.
      uvScale = 1.0f / static_cast<float>(size);
      mode = 1;
      fonts.push_back(b.font);
    }
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform2f(uUvScale_, uvScale, uvScale);
    glUniform1i(uMode_, mode);
    // The last argument is a byte offset into the bound index buffer: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::size_t>(b.firstIndex) * sizeof(uint32_t)));
  }
  glBindVertexArray(0);
  glUseProgram(0);

  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
  // Clearing earlier could blank an atlas that a later batch still samples. A font with several
  // batches is listed several times, which is harmless because EndFrame returns at once when no
  // clear is pending.
  for (Font* f : fonts) f->EndFrame();
}

}  // namespace engine
