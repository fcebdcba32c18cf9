#pragma once
// Copies between images on the graphics device. A blit covers the whole
// destination with the source, scaled, sampled by the source's filter mode
// (FilterMode::Point gives hard pixels). Without a device it does nothing.
#include <map>
#include <string>

#include "engine/math/Math.hpp"
#include "engine/render/RenderTexture.hpp"

namespace engine {

// A full-screen pass: the body of a GLSL 330 fragment shader that defines
//   vec4 effect(vec2 uv)
// and may read `uniform sampler2D uSource` and `uniform vec2 uSourceSize`
// (pixels), which are declared for it, plus uniforms of its own declared in
// the body and set here by name.
class BlitShader {
 public:
  explicit BlitShader(std::string body) : body_(std::move(body)) {}
  ~BlitShader();
  BlitShader(const BlitShader&) = delete;
  BlitShader& operator=(const BlitShader&) = delete;

  void SetFloat(const std::string& name, float value) { floats_[name] = value; }
  void SetVector(const std::string& name, Vec4 value) { vectors_[name] = value; }
  const std::string& body() const { return body_; }

  // The linked program (compiled on first use); 0 when it does not compile,
  // with the compiler's message in the log once.
  unsigned Program();
  void ApplyUniforms();

 private:
  std::string body_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> vectors_;
  unsigned program_ = 0;
  uint64_t generation_ = 0;
  bool failed_ = false;
};

class Graphics {
 public:
  static void Blit(RenderTexture& source, RenderTexture& destination);
  static void Blit(RenderTexture& source, RenderTexture& destination, BlitShader& shader);
  // Onto the bound framebuffer of the window (framebuffer 0), covering
  // `width` x `height` pixels.
  static void BlitToScreen(RenderTexture& source, int width, int height);
  static void BlitToScreen(RenderTexture& source, int width, int height, BlitShader& shader);
};

}  // namespace engine
