/*
 * Draws one texture across another or across the screen by running a fragment shader over a single
 * triangle. A BlitShader brings only the body, which must define effect(vec2); it is wrapped and
 * compiled at first use and kept for that device generation. The public calls check the source and
 * bind the target, then Pass sets the GL state and draws, leaving depth test, culling and blending
 * off. One static state shares the empty vertex array and the copy shader.
 */
#include "engine/render/Graphics.hpp"

#include "engine/render/Gl.hpp"

#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/GraphicsDevice.hpp"

namespace engine {
namespace {

const char* const kFragmentHead = R"(#version 330 core
in vec2 vUV;
out vec4 fragColor;
uniform sampler2D uSource;
uniform vec2 uSourceSize;
)";

const char* const kFragmentMain = R"(
void main() { fragColor = effect(vUV); }
)";

const char* const kCopyBody = R"(
vec4 effect(vec2 uv) { return texture(uSource, uv); }
)";

// Full-screen passes need a vertex array bound, though they read none.
struct BlitState {
  unsigned vao = 0;
  uint64_t generation = 0;
  std::unique_ptr<BlitShader> copy;
};

BlitState& State() {
  static BlitState state;
  return state;
}

unsigned EmptyVao() {
  BlitState& s = State();
  // A vertex array from an earlier generation is replaced without being deleted, as its context is
  // no longer the current one.
  if (s.generation != GraphicsDevice::Generation() || !s.vao) {
    glGenVertexArrays(1, &s.vao);
    s.generation = GraphicsDevice::Generation();
  }
  return s.vao;
}

void BindSource(RenderTexture& source) {
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, source.ColorTexture());
  GLint filter = source.filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  // Filtering is stored in the texture itself, so it is set for each pass to follow filterMode.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void Pass(RenderTexture& source, BlitShader& shader) {
  unsigned program = shader.Program();
  // A shader that failed to build draws nothing and leaves the target's contents alone.
  if (!program) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(program);
  BindSource(source);
  glUniform1i(glGetUniformLocation(program, "uSource"), 0);
  glUniform2f(glGetUniformLocation(program, "uSourceSize"), static_cast<float>(source.width()),
              static_cast<float>(source.height()));
  // Must follow glUseProgram, because glUniform calls write to the program in use.
  shader.ApplyUniforms();
  glBindVertexArray(EmptyVao());
  glDrawArrays(GL_TRIANGLES, 0, 3);
}

BlitShader& CopyShader() {
  BlitState& s = State();
  if (!s.copy) s.copy = std::make_unique<BlitShader>(kCopyBody);
  return *s.copy;
}

}  // namespace

BlitShader::~BlitShader() {
  if (program_ && generation_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
    glDeleteProgram(program_);
  }
}

unsigned BlitShader::Program() {
  if (!GraphicsDevice::IsAvailable()) return 0;
  if (generation_ != GraphicsDevice::Generation()) {
    program_ = 0;
    // A new device gives a failed shader another try.
    failed_ = false;
    generation_ = GraphicsDevice::Generation();
  }
  // Remembering the failure means one log message per generation instead of one for every blit.
  if (program_ || failed_) return program_;
  GlProgram built;
  std::string error;
  if (!built.Build(kFullScreenVertexShader, std::string(kFragmentHead) + body_ + kFragmentMain, error)) {
    Log::Error("Graphics: an image shader does not compile: " + error);
    failed_ = true;
    return 0;
  }
  // Take empties the local GlProgram, whose destructor would otherwise delete the program on
  // return.
  program_ = built.Take();
  return program_;
}

void BlitShader::ApplyUniforms() {
  for (const auto& [name, value] : floats_) glUniform1f(glGetUniformLocation(program_, name.c_str()), value);
  for (const auto& [name, v] : vectors_) {
    glUniform4f(glGetUniformLocation(program_, name.c_str()), v.x, v.y, v.z, v.w);
  }
}

void Graphics::Blit(RenderTexture& source, RenderTexture& destination) {
  Blit(source, destination, CopyShader());
}

void Graphics::Blit(RenderTexture& source, RenderTexture& destination, BlitShader& shader) {
  // Reading a texture while drawing into it is undefined in GL, so a blit onto itself does
  // nothing.
  if (!GraphicsDevice::IsAvailable() || &source == &destination) return;
  if (!source.ColorTexture() || !destination.Bind()) return;
  Pass(source, shader);
}

void Graphics::BlitToScreen(RenderTexture& source, int width, int height) {
  BlitToScreen(source, width, height, CopyShader());
}

void Graphics::BlitToScreen(RenderTexture& source, int width, int height, BlitShader& shader) {
  if (!GraphicsDevice::IsAvailable() || !source.ColorTexture()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, GraphicsDevice::ScreenFramebuffer());
  // The source is stretched to fill width x height, whatever its own size.
  glViewport(0, 0, width, height);
  Pass(source, shader);
}

}  // namespace engine
