#pragma once
// A linked GLSL program with its uniform locations looked up once. Internal
// to the render module.
#include <string>
#include <unordered_map>

namespace engine {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // A shader's source as this device's GLSL dialect reads it: sources are
  // written for GLSL 3.30 core, and an OpenGL ES device gets the ES form.
  static std::string ForThisDevice(const std::string& source);
  // Compiles and links; false with the compiler's message in `error`.
  bool Build(const std::string& vertex, const std::string& fragment, std::string& error);
  // Frees the program if it belongs to the attached device.
  void Release();
  bool IsValid() const;
  unsigned id() const { return id_; }
  // Hands the program over to the caller, who deletes it.
  unsigned Take() {
    unsigned id = id_;
    id_ = 0;
    uniforms_.clear();
    return id;
  }
  void Use() const;
  int Uniform(const char* name);

 private:
  unsigned id_ = 0;
  unsigned long long generation_ = 0;
  std::unordered_map<std::string, int> uniforms_;
};

// The vertex shader of full-screen passes: one triangle from gl_VertexID,
// `vUV` across the target.
extern const char* const kFullScreenVertexShader;

}  // namespace engine
