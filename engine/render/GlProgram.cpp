/*
 * Compiles and links a pair of GLSL sources and remembers the device generation the program was
 * made in. That generation keeps a stale id from being deleted in a context it does not belong to.
 * Build drops the earlier program first and leaves the object empty on failure, so it must have
 * succeeded before Use or Uniform is called.
 */
#include "engine/render/GlProgram.hpp"

#include "engine/render/Gl.hpp"

#include <vector>

#include "engine/render/GraphicsDevice.hpp"

namespace engine {
namespace {

// Returns 0 on failure, which is never a valid shader name; otherwise the caller must delete the
// shader.
unsigned Compile(GLenum kind, const std::string& source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The extra zero byte keeps the text terminated even if the reported length is 0.
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    error = (kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + std::string(log.data());
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

std::string GlProgram::ForThisDevice(const std::string& source) {
#ifdef MAZE_GLES
  // The shaders are written once, for GLSL 3.30; ES 3.00 reads them the same
  // once told how precise its floats must be.
  static const std::string desktop = "#version 330 core\n";
  if (source.compare(0, desktop.size(), desktop) == 0) {
    return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n" +
           source.substr(desktop.size());
  }
#endif
  return source;
}

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the corners are (-1,-1), (3,-1) and
// (-1,3). The triangle overhangs the target, and vUV runs from 0 to 1 inside it.
const char* const kFullScreenVertexShader = R"(#version 330 core
out vec2 vUV;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUV = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

GlProgram::~GlProgram() { Release(); }

bool GlProgram::IsValid() const {
  return id_ != 0 && generation_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable();
}

void GlProgram::Release() {
  // An id from an earlier generation is only forgotten, since the same number may name another
  // object now.
  if (IsValid()) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool GlProgram::Build(const std::string& vertex, const std::string& fragment, std::string& error) {
  Release();
  GLuint vs = Compile(GL_VERTEX_SHADER, ForThisDevice(vertex), error);
  if (!vs) return false;
  GLuint fs = Compile(GL_FRAGMENT_SHADER, ForThisDevice(fragment), error);
  if (!fs) {
    glDeleteShader(vs);
    return false;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // GL keeps attached shaders alive until the program is deleted, so they can be let go whether or
  // not linking worked.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length) + 1, '\0');
    glGetProgramInfoLog(program, length, nullptr, log.data());
    error = "link: " + std::string(log.data());
    glDeleteProgram(program);
    return false;
  }
  id_ = program;
  generation_ = GraphicsDevice::Generation();
  return true;
}

void GlProgram::Use() const { glUseProgram(id_); }

int GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  int location = glGetUniformLocation(id_, name);
  // A missing uniform is cached too, as -1, which glUniform calls silently ignore.
  uniforms_.emplace(name, location);
  return location;
}

}  // namespace engine
