#include "engine/render/RenderSystem.hpp"

#include "engine/render/Gl.hpp"
#include <stb_image_write.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>

#include "engine/core/DebugDraw.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlProgram.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/GraphicsDevice.hpp"
#include "engine/render/ImageEffect.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderTexture.hpp"
#include "engine/render/SceneShaders.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"
#include "engine/render/SpriteRenderer.hpp"

namespace engine {
namespace {

// One drawn copy of a mesh: 28 floats, the layout of the instance attributes.
struct Instance {
  Mat4 model;
  Vec4 color;
  Vec4 emission;
  // Corner in xy and size in zw of the part of the texture to show; a flipped sprite has a
  // negative size.
  Vec4 uvRect{0, 0, 1, 1};
};
static_assert(sizeof(Instance) == 28 * sizeof(float));
// The copies' vertices are written as floats in this layout, plus the copy's number.
static_assert(sizeof(Vertex) == 8 * sizeof(float) && offsetof(Vertex, uv) == 6 * sizeof(float));

// What must be equal for instances to go into one instanced draw. Matrices, colours and texture
// rectangles vary per instance and stay out of it. Meshes and textures are compared by address,
// not by content.
struct BatchKey {
  const Mesh* mesh = nullptr;
  const Texture* texture = nullptr;
  bool unlit = false;
  bool cull = true;
  // Bit i: the frame's light i can reach these instances.
  uint8_t lights = 0xff;
  friend bool operator==(const BatchKey&, const BatchKey&) = default;
};

struct BatchKeyHash {
  std::size_t operator()(const BatchKey& k) const {
    std::size_t h = std::hash<const void*>()(k.mesh);
    h = h * 31 + std::hash<const void*>()(k.texture);
    // The light mask is at most 255, so a factor of 257 leaves it room, and the factor of 4 below
    // leaves two low bits for the flags.
    h = h * 257 + k.lights;
    return h * 4 + (k.unlit ? 2 : 0) + (k.cull ? 1 : 0);
  }
};

// Batches live from frame to frame with their instances cleared, so the vectors keep their memory
// while the same things stay in view.
struct Batch {
  BatchKey key;
  std::shared_ptr<Mesh> mesh;  // kept alive for the frame
  std::shared_ptr<Texture> texture;
  std::vector<Instance> instances;
  float nearest = 0;  // squared distance of the nearest instance this frame
};

// One thing to blend. Meshes, sprites and lines share a list because they have to be sorted
// against each other. For a line the mesh is null and `line` is set; that raw pointer is good
// until DrawScene clears the list at its end.
struct SeeThrough {
  float distance;
  int order;
  BatchKey key;
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Texture> texture;
  Instance instance;
  const LineRenderer* line = nullptr;
};

struct Frustum {
  std::array<Vec4, 6> planes;

  // A point is inside when -w <= x <= w in clip space, and likewise for y and z. Written as row(3)
  // + row(0) >= 0 and row(3) - row(0) >= 0 these conditions are planes in world space whose
  // normals point inwards.
  explicit Frustum(const Mat4& m) {
    // Rows of the clip matrix (glm is column-major).
    auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    planes = {row(3) + row(0), row(3) - row(0), row(3) + row(1),
              row(3) - row(1), row(3) + row(2), row(3) - row(2)};
  }
  // Rejects a box that lies wholly behind one plane; a box near a corner of the view may pass
  // although it is outside. For the plane x + 5 >= 0 and extents of 2, a centre at x = -6 gives -6
  // + 5 + 2 = 1 and stays, while x = -8 gives -1 and is culled. The planes need no normalising,
  // since both sides of the sum scale alike.
  bool Intersects(const Bounds& b) const {
    for (const Vec4& p : planes) {
      Vec3 n(p);
      float reach = glm::dot(glm::abs(n), b.extents);
      if (glm::dot(n, b.center) + p.w + reach < 0) return false;
    }
    return true;
  }
};

const Material& DefaultMaterial() {
  static const Material m;
  return m;
}

Vec4 ToVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }

// The sign tells whether a transform mirrors: a scale of (-1, 1, 1) gives -1, and an even number
// of negative axes gives a positive value.
float Determinant3(const Mat4& m) { return glm::determinant(glm::mat3(m)); }

// Appends `instances` to `out` near to far from `eye`; returns the squared
// distance of the nearest. Written straight into the frame's upload: a sorted
// copy of its own would hold every batch once more.
float AppendNearToFar(const std::vector<Instance>& instances, Vec3 eye, std::vector<std::pair<float, uint32_t>>& keys,
                      std::vector<Instance>& out) {
  keys.clear();
  for (std::size_t i = 0; i < instances.size(); ++i) {
    Vec3 d = Vec3(instances[i].model[3]) - eye;
    keys.emplace_back(glm::dot(d, d), static_cast<uint32_t>(i));
  }
  std::sort(keys.begin(), keys.end());
  for (const auto& k : keys) out.push_back(instances[k.second]);
  return keys.empty() ? 0.0f : keys.front().first;
}

}  // namespace

// GPU side of a render system: programs, buffers and the frame image, made
// under one attachment of the graphics device and remade after another.
struct RenderBackend {
  uint64_t generation = 0;
  std::map<std::string, std::unique_ptr<GlProgram>> scenePrograms;  // by variant
  GlProgram lines;
  std::array<std::unique_ptr<GlProgram>, 16> finish;  // by the effects switched on
  std::array<bool, 16> finishFailed{};
  unsigned finishVao = 0;

  // Bits: 1 grade, 2 distort, 4 split, 8 smooth. Null (logged once) when
  // the variant does not compile.
  GlProgram* FinishProgram(int variant) {
    const auto i = static_cast<std::size_t>(variant);
    if (finish[i] || finishFailed[i]) return finish[i].get();
    std::string head = "#version 330 core\n";
    if (variant & 1) head += "#define GRADE 1\n";
    if (variant & 2) head += "#define DISTORT 1\n";
    if (variant & 4) head += "#define SPLIT 1\n";
    if (variant & 8) head += "#define SMOOTH 1\n";
    auto program = std::make_unique<GlProgram>();
    std::string error;
    if (!program->Build(head + shaders::kFinishVertex, head + shaders::kFinishFragment, error)) {
      Log::Error("Graphics: the finishing pass " + std::to_string(variant) + " does not compile: " + error);
      finishFailed[i] = true;
      return nullptr;
    }
    finish[i] = std::move(program);
    return finish[i].get();
  }

  // Draws `source` finished into the bound target (its viewport already set).
  bool Finish(RenderTexture& source, int variant, const Vec4& values) {
    GlProgram* program = FinishProgram(variant);
    if (!program || !source.ColorTexture()) return false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    program->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.ColorTexture());
    glUniform1i(program->Uniform("uSource"), 0);
    glUniform2f(program->Uniform("uSourceSize"), static_cast<float>(source.width()),
                static_cast<float>(source.height()));
    glUniform4f(program->Uniform("uPost"), values.x, values.y, values.z, values.w);
    // The bend's growth is by the squared distance from the middle over the
    // squared half diagonal (1 at the corners); folded into one factor here.
    const float w = static_cast<float>(source.width()), h = static_cast<float>(source.height());
    glUniform2f(program->Uniform("uBend"), values.z, values.w * 4 / (w * w + h * h));
    if (!finishVao) glGenVertexArrays(1, &finishVao);
    glBindVertexArray(finishVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    return true;
  }
  static constexpr int kRing = 3;
  std::array<unsigned, kRing> ringBuffers{};
  std::array<std::size_t, kRing> ringCapacity{};
  int ring = 0;
  unsigned instanceBuffer = 0;  // the ring's buffer of this frame
  // When instances are drawn as copies: the same values as texels, seven
  // per instance, in a ring of textures beside the buffers.
  std::array<unsigned, kRing> ringTextures{};
  std::array<int, kRing> ringTextureRows{};
  unsigned instanceTexture = 0;  // the ring's texture of this frame, 0 when not filled
  int maxTextureSize = 0;
  unsigned lineVao = 0, lineBuffer = 0;
  Mesh ribbon;  // line renderers' strips, rebuilt per line
  RenderTexture frame{1, 1};
  // `frame` holds the scene as `sceneCamera` drew it (the pointer is only
  // compared: a held picture must be of the camera that draws now).
  bool sceneInFrame = false;
  const Camera* sceneCamera = nullptr;
  // The post-processed picture kept while the scene is held.
  RenderTexture held{1, 1, false};
  bool heldValid = false;
  int heldVariant = 0;
  Vec4 heldPost{0};
  // A copy of the finished frame for ReadPixels after Present.
  RenderTexture kept{1, 1, false};
  bool ok = false;

  std::unordered_map<BatchKey, std::size_t, BatchKeyHash> batchIndex;
  std::vector<Batch> batches;
  std::vector<SeeThrough> seeThrough;
  std::vector<Instance> upload;
  std::vector<std::pair<float, uint32_t>> sortKeys;

  ~RenderBackend() {
    if (generation == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
      if (ringBuffers[0]) glDeleteBuffers(kRing, ringBuffers.data());
      if (ringTextures[0]) glDeleteTextures(kRing, ringTextures.data());
      if (lineBuffer) glDeleteBuffers(1, &lineBuffer);
      if (lineVao) glDeleteVertexArrays(1, &lineVao);
      if (finishVao) glDeleteVertexArrays(1, &finishVao);
    }
  }

  bool Ensure() {
    if (generation == GraphicsDevice::Generation()) return ok;
    generation = GraphicsDevice::Generation();
    instanceBuffer = lineVao = lineBuffer = finishVao = 0;
    for (auto& f : finish) f.reset();  // an earlier context's: nothing to delete
    finishFailed = {};
    ringBuffers = {};
    ringCapacity = {};
    ringTextures = {};
    ringTextureRows = {};
    instanceTexture = 0;
    ok = false;
    std::string error;
    scenePrograms.clear();
    if (!SceneProgram("P0", false, false, false, true, false, false, false) || !lines.Build(shaders::kLineVertex, shaders::kLineFragment, error)) {
      Log::Error("Graphics: the scene shaders do not compile: " + error);
      return false;
    }
    glGenBuffers(kRing, ringBuffers.data());
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    glGenVertexArrays(1, &lineVao);
    glGenBuffers(1, &lineBuffer);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 7 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 7 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    ok = true;
    return true;
  }

  // The scene program of one variant, built on first use; null (logged
  // once) when it does not compile. `lights` has a letter and a slot digit
  // per light that shines on the batch: D(irectional), P(oint) or S(pot),
  // e.g. "D0P2".
  GlProgram* SceneProgram(const std::string& lights, bool textured, bool blend, bool unlit, bool fog, bool flat,
                          bool copies, bool shade) {
    std::string key = lights + (textured ? "t" : "-") + (blend ? "b" : "-") + (unlit ? "u" : "-") + (fog ? "f" : "-") +
                      (flat ? "n" : "-") + (copies ? "c" : "-") + (shade ? "s" : "-");
    auto it = scenePrograms.find(key);
    if (it != scenePrograms.end()) return it->second.get();
    std::string head = "#version 330 core\n";
    if (!lights.empty()) {
      head += "#define LIGHTS ";
      for (std::size_t i = 0; i + 1 < lights.size(); i += 2) {
        const char* fn = lights[i] == 'D' ? "DirectionalLight" : lights[i] == 'S' ? "SpotLight" : "PointLight";
        head += (i ? " + " : "") + std::string(fn) + "(" + lights[i + 1] + ", n)";
      }
      head += "\n";
    }
    if (textured) head += "#define TEXTURED 1\n";
    if (blend) head += "#define SEE_THROUGH 1\n";
    if (unlit) head += "#define UNLIT 1\n";
    if (fog) head += "#define FOG 1\n";
    if (flat) head += "#define FLAT_NORMALS 1\n";
    if (copies) head += "#define COPIES 1\n";
    if (shade) head += "#define SHADE 1\n";
    auto program = std::make_unique<GlProgram>();
    std::string error;
    if (!program->Build(head + shaders::kSceneVertex, head + shaders::kSceneFragment, error)) {
      Log::Error("Graphics: the scene shader does not compile: " + error);
      program.reset();
    }
    return scenePrograms.emplace(key, std::move(program)).first->second.get();
  }

  // A vertex's position, normal and uv, as attributes 0 to 2 of the bound
  // array, each vertex `stride` bytes on.
  static void PointVertexAttributes(GLsizei stride) {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex, uv)));
  }

  // Binds the mesh's vertex array, uploading the mesh when it changed.
  static bool BindMesh(const Mesh& mesh) {
    if (mesh.indices_.empty()) return false;
    if (mesh.gpuGeneration_ != GraphicsDevice::Generation()) {
      mesh.vao_ = mesh.vbo_ = mesh.ibo_ = 0;
      mesh.gpuVersion_ = 0;
      mesh.gpuGeneration_ = GraphicsDevice::Generation();
    }
    if (!mesh.vao_) {
      glGenVertexArrays(1, &mesh.vao_);
      glGenBuffers(1, &mesh.vbo_);
      glGenBuffers(1, &mesh.ibo_);
      glBindVertexArray(mesh.vao_);
      glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo_);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.ibo_);
      PointVertexAttributes(sizeof(Vertex));
      for (int i = 3; i <= 9; ++i) {
        glEnableVertexAttribArray(static_cast<GLuint>(i));
        glVertexAttribDivisor(static_cast<GLuint>(i), 1);
      }
    } else {
      glBindVertexArray(mesh.vao_);
    }
    if (mesh.gpuVersion_ != mesh.version_) {
      glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices_.size() * sizeof(Vertex)),
                   mesh.vertices_.data(), GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices_.size() * sizeof(uint32_t)),
                   mesh.indices_.data(), GL_STATIC_DRAW);
      mesh.gpuVersion_ = mesh.version_;
    }
    return true;
  }

  // Points the instance attributes of the bound vertex array at `first`.
  void PointInstances(std::size_t first) {
    // OpenGL 3.3 has no instanced draw that starts at a given instance, so the attributes are
    // moved instead. For first = 10 the base is byte 1120; the matrix takes attributes 3 to 6 and
    // the colour, attribute 7, starts at byte 1184. The vertex array to change must already be
    // bound.
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t base = first * sizeof(Instance);
    for (int i = 0; i < 7; ++i) {
      glVertexAttribPointer(static_cast<GLuint>(3 + i), 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<void*>(base + static_cast<std::size_t>(i) * sizeof(Vec4)));
    }
  }

  // A ring of buffers, refilled in place: by the time one comes round again
  // its frame has been drawn, and nothing is allocated per frame.
  void UploadInstances() {
    ring = (ring + 1) % kRing;
    instanceBuffer = ringBuffers[ring];
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const std::size_t bytes = upload.size() * sizeof(Instance);
    // Grows by half more than needed, so a slowly growing scene does not reallocate each time: 100
    // instances need 11200 bytes and get 16800, enough for 150.
    if (bytes > ringCapacity[ring]) {
      ringCapacity[ring] = bytes + bytes / 2;
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ringCapacity[ring]), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload.data());
  }

  // Fills this frame's instance texture from `upload`; false when the
  // instances do not fit in the largest texture the device allows.
  bool UploadInstanceTexture() {
    instanceTexture = 0;
    ring = (ring + 1) % kRing;
    constexpr int kRow = shaders::kInstanceTexelsPerRow;
    const std::size_t texels = upload.size() * 7;
    const std::size_t full = texels / kRow, rest = texels % kRow;
    const std::size_t rows = full + (rest ? 1 : 0);
    if (rows == 0 || kRow > maxTextureSize || rows > static_cast<std::size_t>(maxTextureSize)) return false;
    if (!ringTextures[ring]) {
      glGenTextures(1, &ringTextures[ring]);
      ringTextureRows[ring] = 0;
    }
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, ringTextures[ring]);
    if (static_cast<int>(rows) > ringTextureRows[ring]) {
      const int height = std::min(maxTextureSize, static_cast<int>(rows + rows / 2));
      // Float texels cannot be filtered; read exactly with texelFetch.
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kRow, height, 0, GL_RGBA, GL_FLOAT, nullptr);
      ringTextureRows[ring] = height;
    }
    const auto* data = reinterpret_cast<const float*>(upload.data());
    if (full) glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kRow, static_cast<GLsizei>(full), GL_RGBA, GL_FLOAT, data);
    if (rest) {
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, static_cast<GLint>(full), static_cast<GLsizei>(rest), 1, GL_RGBA, GL_FLOAT,
                      data + full * kRow * 4);
    }
    glActiveTexture(GL_TEXTURE0);
    instanceTexture = ringTextures[ring];
    return true;
  }

  // Binds the vertex array of the mesh copied end to end, with at least
  // `wanted` copies where the vertex budget allows; the number of copies
  // there are, 0 when the mesh is empty.
  static int BindCopies(const Mesh& mesh, std::size_t wanted) {
    if (mesh.indices_.empty()) return 0;
    // Enough copies for a maze's boxes in a draw or two, without much
    // memory for the larger meshes.
    constexpr std::size_t kVertexBudget = 32768;
    const std::size_t perCopy = mesh.vertices_.size();
    const std::size_t most = std::max<std::size_t>(1, kVertexBudget / std::max<std::size_t>(perCopy, 1));
    std::size_t copies = 1;
    while (copies < wanted && copies < most) copies *= 2;
    copies = std::min(copies, most);
    if (mesh.copiesGeneration_ != GraphicsDevice::Generation()) {
      mesh.copiesVao_ = mesh.copiesVbo_ = mesh.copiesIbo_ = 0;
      mesh.copiesVersion_ = 0;
      mesh.copies_ = 0;
      mesh.copiesGeneration_ = GraphicsDevice::Generation();
    }
    if (!mesh.copiesVao_) {
      glGenVertexArrays(1, &mesh.copiesVao_);
      glGenBuffers(1, &mesh.copiesVbo_);
      glGenBuffers(1, &mesh.copiesIbo_);
      glBindVertexArray(mesh.copiesVao_);
      glBindBuffer(GL_ARRAY_BUFFER, mesh.copiesVbo_);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.copiesIbo_);
      constexpr GLsizei stride = sizeof(Vertex) + sizeof(float);
      PointVertexAttributes(stride);
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(sizeof(Vertex)));
    } else {
      glBindVertexArray(mesh.copiesVao_);
    }
    if (mesh.copiesVersion_ != mesh.version_ || static_cast<std::size_t>(mesh.copies_) < copies) {
      copies = std::max(copies, mesh.copiesVersion_ == mesh.version_ ? static_cast<std::size_t>(mesh.copies_) : 0);
      std::vector<float> vertices;
      vertices.reserve(copies * perCopy * 9);
      std::vector<uint32_t> indices;
      indices.reserve(copies * mesh.indices_.size());
      for (std::size_t c = 0; c < copies; ++c) {
        for (const Vertex& v : mesh.vertices_) {
          vertices.insert(vertices.end(), {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z,
                                           v.uv.x, v.uv.y, static_cast<float>(c)});
        }
        const auto offset = static_cast<uint32_t>(c * perCopy);
        for (uint32_t i : mesh.indices_) indices.push_back(i + offset);
      }
      glBindBuffer(GL_ARRAY_BUFFER, mesh.copiesVbo_);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(float)), vertices.data(),
                   GL_STATIC_DRAW);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
      mesh.copiesVersion_ = mesh.version_;
      mesh.copies_ = static_cast<int>(copies);
    }
    return mesh.copies_;
  }

  void BindTexture(const Texture* texture) {
    glActiveTexture(GL_TEXTURE0);
    const Texture* t = texture ? texture : Texture::Procedural("white").get();
    t->GpuHandle();  // binds it
  }

  Batch& BatchFor(const BatchKey& key, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Texture>& tex) {
    auto it = batchIndex.find(key);
    if (it != batchIndex.end()) return batches[it->second];
    // The size before the push is the new batch's position. The returned reference holds until the
    // next batch is added, since the vector may then move.
    batchIndex.emplace(key, batches.size());
    batches.push_back({key, mesh, tex, {}});
    return batches.back();
  }
};

RenderSystem::RenderSystem(World& world) : WorldSystem(world), backend_(std::make_unique<RenderBackend>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetScreenSize(int width, int height) {
  // At least one pixel each way, because DrawScene divides by the height for the aspect ratio.
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

bool RenderSystem::CanDraw() const { return GraphicsDevice::IsAvailable(); }

std::vector<std::string> RenderSystem::CompileEveryProgram() {
  std::vector<std::string> failed;
  if (!CanDraw()) return failed;
  RenderBackend& be = *backend_;
  if (!be.Ensure()) return {"the scene's first program"};
  for (int flags = 0; flags < 128; ++flags) {
    const bool textured = flags & 1, blend = flags & 2, unlit = flags & 4, fog = flags & 8, flat = flags & 16,
               copies = flags & 32, shade = flags & 64;
    if (!be.SceneProgram("D0P1S2", textured, blend, unlit, fog, flat, copies, shade)) {
      failed.push_back("scene " + std::string(textured ? "t" : "-") + (blend ? "b" : "-") + (unlit ? "u" : "-") +
                       (fog ? "f" : "-") + (flat ? "n" : "-") + (copies ? "c" : "-") + (shade ? "s" : "-"));
    }
  }
  for (int variant = 0; variant < static_cast<int>(be.finish.size()); ++variant) {
    if (!be.FinishProgram(variant)) failed.push_back("finishing pass " + std::to_string(variant));
  }
  return failed;
}

Camera* RenderSystem::DrawingCamera() const {
  Camera* best = nullptr;
  for (Camera* c : cameras_) {
    // The camera with the greatest depth wins; on a tie the one registered earlier stays, because
    // the comparison is strict.
    if (!best || c->depth > best->depth) best = c;
  }
  return best;
}

void RenderSystem::AddOverlay(std::function<void(int, int)> overlay) { overlays_.push_back(std::move(overlay)); }

// ---------------------------------------------------------------- registry

void RenderSystem::Register(Renderer& r) {
  // The renderer remembers its slot, which lets Unregister work without a search and makes a
  // second registration do nothing.
  if (r.registryIndex_ >= 0) return;
  r.registryIndex_ = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
}

void RenderSystem::Unregister(Renderer& r) {
  if (r.registryIndex_ < 0) return;
  auto i = static_cast<std::size_t>(r.registryIndex_);
  if (i < renderers_.size() && renderers_[i] == &r) {
    // The last renderer moves into the gap, so the list does not keep its order. The moved one
    // must learn its new slot, or its own removal would look in the wrong place.
    renderers_[i] = renderers_.back();
    renderers_[i]->registryIndex_ = static_cast<int>(i);
    renderers_.pop_back();
  }
  // Set last, because a renderer at the end of the list was given its old slot again just above.
  r.registryIndex_ = -1;
}

void RenderSystem::Register(Light& l) {
  // Lights and cameras are few enough for a linear search here and keep their registration order,
  // which settles ties between cameras and between directional lights.
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void RenderSystem::Unregister(Light& l) { std::erase(lights_, &l); }
void RenderSystem::Register(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void RenderSystem::Unregister(Camera& c) { std::erase(cameras_, &c); }

// ---------------------------------------------------------------- drawing

void RenderSystem::Draw() {
  if (!CanDraw()) return;
  RenderBackend& be = *backend_;
  if (!be.Ensure()) return;
  stats_ = {};
  frameInImage_ = false;
  backBufferHoldsFrame_ = false;

  Camera* camera = DrawingCamera();
  PostProcessVolume* volume = camera ? PostProcessVolume::Active() : nullptr;
  bool sat = false, lens = false, chroma = false;
  Vec4 postValues{1, 0, 0, 1};
  if (volume) {
    const PostProcessProfile& p = *volume->profile;
    sat = p.colorGrading.enabled && p.colorGrading.saturation != 0;
    lens = p.lensDistortion.enabled && (p.lensDistortion.intensity != 0 || p.lensDistortion.scale != 1);
    chroma = p.chromaticAberration.enabled && p.chromaticAberration.intensity > 0;
    // The bend reads a pixel at offset d from the middle from d (1 + k r²) /
    // (norm zoom), r being 1 at the corners; a bulge (k > 0) is normed so
    // the corners keep their place rather than pull in what lies outside.
    const float k = std::clamp(p.lensDistortion.intensity, -100.0f, 100.0f) / 100 * 0.5f;
    const float reach = (k > 0 ? 1 + k : 1.0f) * std::max(p.lensDistortion.scale, 0.01f);
    postValues = {std::max(0.0f, 1 + std::clamp(p.colorGrading.saturation, -100.0f, 100.0f) / 100),
                  std::clamp(p.chromaticAberration.intensity, 0.0f, 1.0f), 1 / reach, k / reach};
  }
  const bool smooth = camera && settings.antialiasing;
  std::vector<ImageEffect*> effects;
  if (camera) {
    for (ImageEffect* e : camera->sceneObject().GetComponents<ImageEffect>()) {
      if (e->IsActiveAndEnabled()) effects.push_back(e);
    }
  }
  const bool post = sat || lens || chroma || smooth;
  const int variant = (sat ? 1 : 0) + (lens ? 2 : 0) + (chroma ? 4 : 0) + (smooth ? 8 : 0);

  // Without passes over the finished image the scene goes straight to the
  // window: a full-screen copy costs as much as a quarter of the frame on a
  // software rasteriser.
  RenderTexture* sceneTarget = nullptr;
  if (post || !effects.empty()) {
    if (be.frame.width() != width_ || be.frame.height() != height_) be.sceneInFrame = false;
    be.frame.Resize(width_, height_);
    sceneTarget = &be.frame;
  }
  // A held picture reuses the last scene image, and the last post-processed
  // one while the settings stay the same.
  const bool hold = volume && volume->holdScene && effects.empty() && post && be.sceneInFrame &&
                    be.sceneCamera == camera;
  if (!hold) be.heldValid = false;
  if (hold) {
    ++stats_.heldFrames;
  } else if (camera) {
    DrawScene(*camera, sceneTarget);
#ifdef MAZE_GLES
    // The scene image's depth is never read again: a tiled or software
    // device need not write it out.
    if (sceneTarget) {
      const GLenum depth = GL_DEPTH_ATTACHMENT;
      glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &depth);
    }
#endif
    be.sceneInFrame = sceneTarget != nullptr;
    be.sceneCamera = camera;
  } else {
    be.sceneInFrame = false;
    BindTarget(nullptr);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  if (sceneTarget) {
    RenderTexture* current = &be.frame;
    if (post) {
      if (volume && volume->holdScene && effects.empty()) {
        // Kept for the frames that follow: a copy costs less than the pass.
        const bool same = be.heldValid && be.heldVariant == variant && be.heldPost == postValues &&
                          be.held.width() == width_ && be.held.height() == height_;
        if (!same) {
          be.held.Resize(width_, height_);
          if (be.held.Bind() && be.Finish(*current, variant, postValues)) {
            be.heldValid = true;
            be.heldVariant = variant;
            be.heldPost = postValues;
            ++stats_.drawCalls;
          }
        }
        be.held.filterMode = FilterMode::Point;
        CopyToScreen(be.held);
        current = nullptr;
      } else if (effects.empty()) {
        BindTarget(nullptr);
        be.Finish(*current, variant, postValues);
        current = nullptr;
        ++stats_.drawCalls;
      } else {
        RenderTexture* out = RenderTexture::GetTemporary(width_, height_);
        if (out->Bind()) be.Finish(*current, variant, postValues);
        current = out;
        ++stats_.drawCalls;
      }
    }
    // Image effects of the camera's object, each reading the last result.
    for (ImageEffect* effect : effects) {
      RenderTexture* out = RenderTexture::GetTemporary(width_, height_);
      if (out->Bind()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      }
      world().Guard(*effect, "OnRenderImage", [&] { effect->OnRenderImage(*current, *out); });
      if (current != &be.frame) RenderTexture::ReleaseTemporary(current);
      current = out;
    }
    if (current) {
      CopyToScreen(*current);
      if (current != &be.frame) RenderTexture::ReleaseTemporary(current);
    }
  }

  // Overlays: the interface, over the finished picture.
  if (!overlays_.empty()) {
    BindTarget(nullptr);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
    for (auto& overlay : overlays_) {
      try {
        overlay(width_, height_);
      } catch (const std::exception& e) {
        Log::Error(std::string("Graphics: an overlay failed: ") + e.what());
      }
      BindTarget(nullptr);
    }
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
  }

  backBufferHoldsFrame_ = true;
  frameWidth_ = width_;
  frameHeight_ = height_;
  if (keepFrameImage) {
    // Not into `frame`, which may hold the scene for a held picture.
    be.kept.Resize(width_, height_);
    if (be.kept.Framebuffer()) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, GraphicsDevice::ScreenFramebuffer());
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, be.kept.Framebuffer());
      glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
      glBindFramebuffer(GL_FRAMEBUFFER, GraphicsDevice::ScreenFramebuffer());
      frameInImage_ = true;
    }
  }
  glBindVertexArray(0);
  RenderTexture::ReleaseUnusedTemporaries(3);
  drewFrame_ = true;
}

// Belongs after the buffer swap: the contents of the back buffer are undefined from then on, and
// ReadPixels must not read them.
void RenderSystem::FramePresented() { backBufferHoldsFrame_ = false; }

void RenderSystem::BindTarget(RenderTexture* target) {
  // Falls back to the window when there is no target or it cannot be bound, so drawing still has
  // somewhere to go.
  if (target && target->Bind()) return;
  glBindFramebuffer(GL_FRAMEBUFFER, GraphicsDevice::ScreenFramebuffer());
  glViewport(0, 0, width_, height_);
}

void RenderSystem::CopyToScreen(RenderTexture& image) {
  if (!image.Framebuffer()) return;
  // A drawn copy: WebGL will not blit into a page's canvas whose format
  // differs from the image's, and on a software rasteriser a framebuffer
  // blit into the window costs more than drawing the image there.
  Graphics::BlitToScreen(image, width_, height_);
}

void RenderSystem::DrawScene(Camera& camera, RenderTexture* target) {
  RenderBackend& be = *backend_;
  const float aspectRatio = static_cast<float>(width_) / static_cast<float>(height_);
  const Mat4 view = camera.ViewMatrix();
  const Mat4 viewProjection = camera.ProjectionMatrix(aspectRatio) * view;
  const Frustum frustum(viewProjection);
  const Vec3 eye = camera.transform().Position();
  const Quat eyeRotation = camera.transform().Rotation();

  for (Batch& b : be.batches) b.instances.clear();
  be.seeThrough.clear();

  // Lights: directional first, then the nearest to the camera that can reach
  // what it sees.
  struct Chosen {
    Light* light;
    float score;
  };
  std::vector<Chosen> chosen;
  for (Light* l : lights_) {
    if (l->intensity <= 0) continue;
    if (l->type == LightType::Directional) {
      chosen.push_back({l, -1});
      continue;
    }
    Vec3 p = l->transform().Position();
    if (!frustum.Intersects(Bounds(p, Vec3(2 * l->range)))) continue;
    chosen.push_back({l, glm::length(p - eye)});
  }
  std::stable_sort(chosen.begin(), chosen.end(), [](const Chosen& a, const Chosen& b) { return a.score < b.score; });
  if (chosen.size() > kMaxLights) chosen.resize(kMaxLights);
  std::array<Vec4, kMaxLights> lightPos{}, lightDir{}, lightColor{};
  // Where each light reaches: the sphere of its range; directional ones
  // reach everything.
  std::array<Vec4, kMaxLights> reach{};
  std::string lightTypes;  // letter per slot
  for (std::size_t i = 0; i < chosen.size(); ++i) {
    const Light& l = *chosen[i].light;
    const float type = l.type == LightType::Directional ? 0.0f : l.type == LightType::Point ? 1.0f : 2.0f;
    const float range = std::max(l.range, 1e-3f);
    lightPos[i] = Vec4(l.transform().Position(), 1 / (range * range));
    lightTypes += type == 0 ? 'D' : type == 1 ? 'P' : 'S';
    reach[i] = Vec4(l.transform().Position(), type == 0 ? -1.0f : range * range);
    float halfCone = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
    // The cone's edge softens over its outer quarter.
    const float cosOuter = std::cos(halfCone), cosInner = cosOuter + (1 - cosOuter) * 0.25f;
    lightDir[i] = Vec4(math::Normalized(l.transform().Forward()), cosOuter);
    lightColor[i] = Vec4(l.color.r * l.intensity, l.color.g * l.intensity, l.color.b * l.intensity, cosInner);
  }
  stats_.lights = static_cast<int>(chosen.size());
  const auto allLights = static_cast<uint8_t>((1u << chosen.size()) - 1);
  // The lights whose range touches a box: the others add exactly nothing to
  // it, so its batch is drawn by a variant that does not compute them.
  auto lightsReaching = [&](const Bounds& b) {
    uint8_t mask = 0;
    const Vec3 lo = b.Min(), hi = b.Max();
    for (std::size_t i = 0; i < chosen.size(); ++i) {
      const Vec4& r = reach[i];
      if (r.w < 0) {
        mask |= static_cast<uint8_t>(1u << i);
        continue;
      }
      const Vec3 p(r);
      const Vec3 gap = p - glm::clamp(p, lo, hi);
      if (glm::dot(gap, gap) < r.w) mask |= static_cast<uint8_t>(1u << i);
    }
    return mask;
  };

  auto addMesh = [&](const std::shared_ptr<Mesh>& mesh, const Material& m, const Mat4& model, int order,
                     float distance, uint8_t lit) {
    Instance inst{model, ToVec4(m.color), ToVec4(m.emission), {0, 0, 1, 1}};
    BatchKey key{mesh.get(), m.texture.get(), m.unlit, Determinant3(model) > 0, m.unlit ? uint8_t{0} : lit};
    if (m.IsTransparent()) {
      be.seeThrough.push_back({distance, order, key, mesh, m.texture, inst, nullptr});
    } else {
      be.BatchFor(key, mesh, m.texture).instances.push_back(inst);
    }
  };

  for (Renderer* r : renderers_) {
    if ((camera.cullingMask & (1u << (r->sceneObject().Layer() & 31))) == 0) continue;
    Bounds bounds = r->WorldBounds();
    if (!frustum.Intersects(bounds)) {
      ++stats_.renderersCulled;
      continue;
    }
    ++stats_.renderersDrawn;
    const float distance = glm::length(bounds.center - eye);
    if (auto* mr = dynamic_cast<MeshRenderer*>(r)) {
      if (!mr->mesh) continue;
      const Material& m = mr->material() ? *mr->material() : DefaultMaterial();
      addMesh(mr->mesh, m, mr->transform().LocalToWorld(), r->sortingOrder, distance, lightsReaching(bounds));
    } else if (auto* sk = dynamic_cast<SkinnedMeshRenderer*>(r)) {
      const Material& m = sk->material() ? *sk->material() : DefaultMaterial();
      std::vector<Transform*> bones = sk->Bones();
      const bool capsule = sk->shape == BoneShape::Capsule;
      auto segmentMesh = Mesh::Primitive(capsule ? PrimitiveType::Capsule : PrimitiveType::Box);
      auto tipMesh = Mesh::Primitive(PrimitiveType::Sphere);
      for (Transform* bone : bones) {
        bool hasChild = false;
        for (Transform* child : bone->Children()) {
          if (!child->sceneObject().ActiveInHierarchy()) continue;
          hasChild = true;
          Vec3 a = bone->Position(), b = child->Position();
          float length = glm::length(b - a);
          if (length < 1e-5f) continue;
          float rad = sk->boneRadius;
          Quat rot = math::FromToRotation({0, 1, 0}, (b - a) / length);
          // The capsule primitive is 2 tall with round ends of radius 0.5.
          Vec3 scale = capsule ? Vec3{2 * rad, (length + 2 * rad) * 0.5f, 2 * rad} : Vec3{2 * rad, length, 2 * rad};
          addMesh(segmentMesh, m, math::TRS((a + b) * 0.5f, rot, scale), r->sortingOrder, distance, allLights);
        }
        if (!hasChild && sk->tipRadius > 0) {
          float d = 2 * sk->tipRadius;
          addMesh(tipMesh, m, math::TRS(bone->Position(), math::kIdentity, {d, d, d}), r->sortingOrder, distance,
                  allLights);
        }
      }
    } else if (auto* sr = dynamic_cast<SpriteRenderer*>(r)) {
      if (!sr->sprite || sr->color.a <= 0) continue;
      const Sprite& sprite = *sr->sprite;
      Vec2 size = sprite.Size();
      const Transform& t = sr->transform();
      Mat4 model;
      if (sr->billboard) {
        Vec3 s = t.LossyScale();
        model = math::TRS(t.Position(), eyeRotation, {size.x * s.x, size.y * s.y, 1});
      } else {
        // The quad stands in local xy facing -z; a quarter turn about x lays
        // it on local xz facing up, its top towards +z.
        model = t.LocalToWorld() * glm::rotate(Mat4(1.0f), glm::radians(90.0f), Vec3{1, 0, 0}) *
                glm::scale(Mat4(1.0f), Vec3{size.x, size.y, 1});
      }
      Vec4 uv = sprite.uvRect;
      if (sr->flipX) uv = {uv.x + uv.z, uv.y, -uv.z, uv.w};
      if (sr->flipY) uv = {uv.x, uv.y + uv.w, uv.z, -uv.w};
      Instance inst{model, ToVec4(sr->color), {0, 0, 0, 0}, uv};
      auto quad = Mesh::Primitive(PrimitiveType::Quad);
      BatchKey key{quad.get(), sprite.texture.get(), !sr->lit, false, sr->lit ? allLights : uint8_t{0}};
      be.seeThrough.push_back({distance, r->sortingOrder, key, quad, sprite.texture, inst, nullptr});
    } else if (auto* lr = dynamic_cast<LineRenderer*>(r)) {
      if (lr->positionCount() < 2 || lr->color.a <= 0) continue;
      Instance inst{Mat4(1.0f), ToVec4(lr->color), {0, 0, 0, 0}, {0, 0, 1, 1}};
      BatchKey key{nullptr, nullptr, true, false, 0};
      be.seeThrough.push_back({distance, r->sortingOrder, key, nullptr, nullptr, inst, lr});
    }
  }


  // ---- state and uniforms
  BindTarget(target);
  const Color& bg = camera.backgroundColor;
  glClearColor(bg.r, bg.g, bg.b, 1);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Outward normals and a left-handed view put front faces clockwise on screen.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);

  bool blending = false;
  const bool shade = settings.topShade > 0;
  GlProgram* bound = nullptr;
  auto drawRun = [&](const BatchKey& key, const Mesh& mesh, const Texture* texture, std::size_t first,
                     std::size_t count) {
    std::string shining;
    for (std::size_t i = 0; i < lightTypes.size(); ++i) {
      if (key.lights & (1u << i)) shining += {lightTypes[i], static_cast<char>('0' + i)};
    }
    const bool copies = be.instanceTexture != 0;
    GlProgram* program = be.SceneProgram(shining, texture != nullptr, blending, key.unlit,
                                         settings.fog && !key.unlit, mesh.Faceted(), copies, shade);
    if (!program) return;
    const int perDraw = copies ? RenderBackend::BindCopies(mesh, count) : (RenderBackend::BindMesh(mesh) ? 1 : 0);
    if (perDraw == 0) return;
    if (program != bound) {
      bound = program;
      program->Use();
      glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
      glUniform3f(program->Uniform("uCameraPosition"), eye.x, eye.y, eye.z);
      const Color& amb = settings.ambientLight;
      glUniform3f(program->Uniform("uAmbient"), amb.r, amb.g, amb.b);
      glUniform4fv(program->Uniform("uLightPosition"), kMaxLights, &lightPos[0][0]);
      glUniform4fv(program->Uniform("uLightDirection"), kMaxLights, &lightDir[0][0]);
      glUniform4fv(program->Uniform("uLightColor"), kMaxLights, &lightColor[0][0]);
      glUniform2f(program->Uniform("uFog"), settings.fogStart, 1 / std::max(settings.fogEnd - settings.fogStart, 1e-4f));
      glUniform3f(program->Uniform("uFogColor"), settings.fogColor.r, settings.fogColor.g, settings.fogColor.b);
      if (shade) {
        const float h = static_cast<float>(height_);
        glUniform3f(program->Uniform("uShade"), h, 1 / std::max(settings.topShadeReach * h, 1.0f),
                    std::min(settings.topShade, 1.0f));
      }
      glUniform1i(program->Uniform("uTexture"), 0);
      if (copies) {
        glUniform1i(program->Uniform("uInstances"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, be.instanceTexture);
        glActiveTexture(GL_TEXTURE0);
      }
    }
    if (!copies) be.PointInstances(first);
    if (texture) be.BindTexture(texture);
    if (key.cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    const auto indices = static_cast<GLsizei>(mesh.indices().size());
    if (!copies) {
      glDrawElementsInstanced(GL_TRIANGLES, indices, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
      ++stats_.drawCalls;
      return;
    }
    const GLint firstLocation = program->Uniform("uFirstInstance");
    for (std::size_t done = 0; done < count; done += static_cast<std::size_t>(perDraw)) {
      const std::size_t n = std::min(count - done, static_cast<std::size_t>(perDraw));
      glUniform1i(firstLocation, static_cast<GLint>(first + done));
      glDrawElements(GL_TRIANGLES, indices * static_cast<GLsizei>(n), GL_UNSIGNED_INT, nullptr);
      ++stats_.drawCalls;
    }
  };

  // ---- solid things, one instanced draw per batch, near to far so that
  // hidden fragments fail the depth test before they are shaded; then
  // see-through things far to near. One upload holds both.
  be.upload.clear();
  std::vector<std::pair<std::size_t, std::size_t>> ranges;
  for (Batch& b : be.batches) {
    ranges.emplace_back(be.upload.size(), b.instances.size());
    b.nearest = AppendNearToFar(b.instances, eye, be.sortKeys, be.upload);
  }
  // Batches too go near to far: a mesh's boxes near the light and those
  // beyond it are separate batches, and either may hide the other.
  std::vector<std::size_t> batchOrder(be.batches.size());
  for (std::size_t i = 0; i < batchOrder.size(); ++i) batchOrder[i] = i;
  std::stable_sort(batchOrder.begin(), batchOrder.end(),
                   [&](std::size_t a, std::size_t b) { return be.batches[a].nearest < be.batches[b].nearest; });
  const std::size_t seeThroughBase = be.upload.size();
  std::stable_sort(be.seeThrough.begin(), be.seeThrough.end(), [](const SeeThrough& a, const SeeThrough& b) {
    if (a.distance != b.distance) return a.distance > b.distance;
    return a.order < b.order;
  });
  for (const SeeThrough& st : be.seeThrough) be.upload.push_back(st.instance);
  be.instanceTexture = 0;
  if (!be.upload.empty()) {
    // Copies read their values from the texture; should the instances not
    // fit in one, the frame is drawn instanced.
    if (!drawInstancesAsCopies || !be.UploadInstanceTexture()) be.UploadInstances();
  }
  for (std::size_t i : batchOrder) {
    if (ranges[i].second == 0) continue;
    drawRun(be.batches[i].key, *be.batches[i].mesh, be.batches[i].texture.get(), ranges[i].first, ranges[i].second);
  }
  // Batches unused for a frame are dropped, so meshes are not held forever.
  bool unused = std::any_of(be.batches.begin(), be.batches.end(), [](const Batch& b) { return b.instances.empty(); });
  if (unused) {
    std::erase_if(be.batches, [](const Batch& b) { return b.instances.empty(); });
    be.batchIndex.clear();
    for (std::size_t i = 0; i < be.batches.size(); ++i) be.batchIndex.emplace(be.batches[i].key, i);
  }

  if (!be.seeThrough.empty()) {
    blending = true;
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    // Decals laid on a surface (noise rings on the floor) win the tie.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    std::size_t i = 0;
    while (i < be.seeThrough.size()) {
      const SeeThrough& s = be.seeThrough[i];
      if (s.line) {
        // A strip facing the camera, one quad per segment.
        std::vector<Vec3> pts = s.line->WorldPositions();
        if (s.line->loop && pts.size() > 2) pts.push_back(pts.front());
        std::vector<Vertex> verts;
        std::vector<uint32_t> idx;
        const float half = s.line->width * 0.5f;
        for (std::size_t k = 0; k + 1 < pts.size(); ++k) {
          Vec3 a = pts[k], b = pts[k + 1];
          Vec3 along = b - a;
          Vec3 toEye = eye - (a + b) * 0.5f;
          Vec3 side = math::Normalized(glm::cross(along, toEye)) * half;
          Vec3 n = math::Normalized(toEye);
          auto base = static_cast<uint32_t>(verts.size());
          verts.push_back({a - side, n, {0, 0}});
          verts.push_back({a + side, n, {0, 1}});
          verts.push_back({b + side, n, {1, 1}});
          verts.push_back({b - side, n, {1, 0}});
          idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
        be.ribbon.Set(std::move(verts), std::move(idx));
        drawRun(s.key, be.ribbon, nullptr, seeThroughBase + i, 1);
        ++i;
        continue;
      }
      std::size_t j = i + 1;
      while (j < be.seeThrough.size() && !be.seeThrough[j].line && be.seeThrough[j].key == s.key) ++j;
      drawRun(s.key, *s.mesh, s.texture.get(), seeThroughBase + i, j - i);
      i = j;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  be.seeThrough.clear();

  // ---- debug lines
  if (debugDraw && !DebugDraw::Lines().empty()) {
    std::vector<float> data;
    for (const DebugLine& l : DebugDraw::Lines()) {
      for (const Vec3& p : {l.from, l.to}) {
        data.insert(data.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
      }
    }
    be.lines.Use();
    glUniformMatrix4fv(be.lines.Uniform("uViewProjection"), 1, GL_FALSE, &viewProjection[0][0]);
    glBindVertexArray(be.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, be.lineBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(data.size() / 7));
    glDisable(GL_BLEND);
    ++stats_.drawCalls;
  }

  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

// ---------------------------------------------------------------- reading back

bool RenderSystem::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
  if (!drewFrame_ || !CanDraw()) {
    Log::Error("Graphics: no frame has been drawn");
    return false;
  }
  // The kept copy comes first because it can be read after the window has been presented.
  if (frameInImage_) {
    rgba = backend_->kept.ReadPixels();
    width = backend_->kept.width();
    height = backend_->kept.height();
    return !rgba.empty();
  }
  if (!backBufferHoldsFrame_) {
    Log::Error("Graphics: the last frame was already presented; read it before Present, or set keepFrameImage");
    return false;
  }
  width = frameWidth_;
  height = frameHeight_;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  std::vector<uint8_t> raw(w * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, GraphicsDevice::ScreenFramebuffer());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL rows run bottom-up; callers get the top row first.
  rgba.resize(raw.size());
  // With three rows, row 0 of the result is read from row 2 of the raw data.
  for (std::size_t y = 0; y < h; ++y) std::copy_n(raw.data() + (h - 1 - y) * w * 4, w * 4, rgba.data() + y * w * 4);
  return true;
}

bool RenderSystem::SaveScreenshot(const std::string& path) const {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  if (!ReadPixels(rgba, w, h)) {
    Log::Error("Screenshot: " + path + " not written");
    return false;
  }
  // The picture is opaque whatever the overlays left in the alpha channel.
  for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  // The last argument is the length of a row in bytes, four per pixel without padding; a result of
  // 0 means the file was not written.
  if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
    Log::Error("Screenshot: cannot write " + path);
    return false;
  }
  Log::Info("Screenshot: " + path + " (" + std::to_string(w) + "x" + std::to_string(h) + ")");
  return true;
}

}  // namespace engine
