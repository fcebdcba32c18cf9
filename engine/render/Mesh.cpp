/*
 * Generates the engine's basic shapes as indexed triangle meshes and keeps the data derived from
 * them. Each generator lays out vertices with their normals first, then lets AddQuad or
 * AddTriangle choose the index order from those normals, so the vertices must be complete before
 * any index is added. Round shapes come from sweeping a profile around y in Lathe; flat caps are
 * added by AddDisc. The finished arrays go through the constructor into Set, which works out the
 * bounds and the flat-shading flag and raises the version. The destructor frees GPU objects only
 * under the attachment that made them.
 */
#include "engine/render/Mesh.hpp"

#include <array>
#include <cmath>

#include "engine/render/GraphicsDevice.hpp"

#include "engine/render/Gl.hpp"

namespace engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Winding follows the vertex normals, so every generator below can emit
// triangles in whatever order is convenient.
void AddTriangle(std::vector<uint32_t>& idx, const std::vector<Vertex>& v, uint32_t a, uint32_t b,
                 uint32_t c) {
  // Keeps the edge cross product on the same side as the summed normals. For a quad facing -z with
  // corners (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5), the cross product is (0, 0, 1) and the normals
  // sum to (0, 0, -3); the dot product is -3, so b and c trade places.
  Vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
  Vec3 want = v[a].normal + v[b].normal + v[c].normal;
  if (glm::dot(n, want) < 0) std::swap(b, c);
  idx.insert(idx.end(), {a, b, c});
}

void AddQuad(std::vector<uint32_t>& idx, const std::vector<Vertex>& v, uint32_t a, uint32_t b, uint32_t c,
             uint32_t d) {
  // Degenerate halves (at a pole) are skipped.
  auto area = [&](uint32_t x, uint32_t y, uint32_t z) {
    // Length of the cross product, which is twice the triangle's area; it is zero when two corners
    // coincide.
    return glm::length(glm::cross(v[y].position - v[x].position, v[z].position - v[x].position));
  };
  if (area(a, b, c) > 1e-9f) AddTriangle(idx, v, a, b, c);
  if (area(a, c, d) > 1e-9f) AddTriangle(idx, v, a, c, d);
}

// Rows of a lathe around y: (radius, y, normal radial part, normal y, v).
struct Row {
  float radius, y, nr, ny, v;
};

// Sweeps the rows around y and joins each row to the next, so rows must be listed in order along
// the profile.
std::shared_ptr<Mesh> Lathe(const std::vector<Row>& rows, int segments) {
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  // The first and last columns share positions but not u (0 and 1). Without the extra column the
  // last strip would run its texture backwards from nearly 1 to 0.
  const int cols = segments + 1;
  for (const Row& r : rows) {
    for (int j = 0; j <= segments; ++j) {
      float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
      float c = std::cos(phi), s = std::sin(phi);
      Vertex vx;
      vx.position = {r.radius * c, r.y, r.radius * s};
      vx.normal = glm::normalize(Vec3{r.nr * c, r.ny, r.nr * s});
      vx.uv = {static_cast<float>(j) / static_cast<float>(segments), r.v};
      verts.push_back(vx);
    }
  }
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    for (int j = 0; j < segments; ++j) {
      // Vertices lie row by row. With 24 segments a row holds 25, so the first quad is 0, 1, 26,
      // 25.
      auto a = static_cast<uint32_t>(i * cols + j);
      auto b = static_cast<uint32_t>(i * cols + j + 1);
      auto c = static_cast<uint32_t>((i + 1) * cols + j + 1);
      auto d = static_cast<uint32_t>((i + 1) * cols + j);
      AddQuad(idx, verts, a, b, c, d);
    }
  }
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

// Appends a flat cap to an existing mesh. It makes its own vertices, so the rim can have normals
// along y while the wall it meets keeps radial ones. The sign of ny also decides which way the
// triangles face.
void AddDisc(std::vector<Vertex>& verts, std::vector<uint32_t>& idx, float radius, float y, float ny,
             int segments) {
  auto center = static_cast<uint32_t>(verts.size());
  verts.push_back({{0, y, 0}, {0, ny, 0}, {0.5f, 0.5f}});
  for (int j = 0; j <= segments; ++j) {
    float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    float c = std::cos(phi), s = std::sin(phi);
    verts.push_back({{radius * c, y, radius * s}, {0, ny, 0}, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
  }
  for (int j = 0; j < segments; ++j) {
    AddTriangle(idx, verts, center, center + 1 + j, center + 2 + j);
  }
}

}  // namespace

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
  Set(std::move(vertices), std::move(indices));
}

Mesh::~Mesh() {
  // Generation changes at Attach, not at Detach, so both checks are needed: a matching generation
  // alone may belong to a device already detached, and an old id could name an unrelated object in
  // a newer context.
  if (vao_ && gpuGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
  }
  if (copiesVao_ && copiesGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
    glDeleteVertexArrays(1, &copiesVao_);
    glDeleteBuffers(1, &copiesVbo_);
    glDeleteBuffers(1, &copiesIbo_);
  }
}

void Mesh::Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  if (vertices_.empty()) {
    bounds_ = Bounds();
  } else {
    Vec3 lo = vertices_[0].position, hi = lo;
    for (const Vertex& v : vertices_) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    bounds_.SetMinMax(lo, hi);
  }
  // True only when every triangle has three exactly equal normals, as in a box; a sphere fails at
  // its first triangle, which ends the loop. An empty index list or an index past the vertices
  // gives false, and leftover indices that make no full triangle are ignored.
  faceted_ = !indices_.empty();
  for (std::size_t i = 0; faceted_ && i + 2 < indices_.size(); i += 3) {
    const uint32_t a = indices_[i], b = indices_[i + 1], c = indices_[i + 2];
    if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) {
      faceted_ = false;
      break;
    }
    const Vec3& n = vertices_[a].normal;
    faceted_ = vertices_[b].normal == n && vertices_[c].normal == n;
  }
  // Rises on every Set, even with identical data, so that anything built from earlier contents can
  // be told apart.
  ++version_;
}

std::shared_ptr<Mesh> Mesh::Primitive(PrimitiveType type) {
  // Each shape is built on first request and then shared: calling Set on a returned mesh changes
  // it for all other holders too.
  static std::array<std::shared_ptr<Mesh>, 6> shared;
  auto& slot = shared[static_cast<std::size_t>(type)];
  if (!slot) {
    switch (type) {
      case PrimitiveType::Box: slot = CreateBox({1, 1, 1}); break;
      case PrimitiveType::Sphere: slot = CreateSphere(0.5f); break;
      case PrimitiveType::Capsule: slot = CreateCapsule(0.5f, 2.0f); break;
      case PrimitiveType::Cylinder: slot = CreateCylinder(0.5f, 2.0f); break;
      case PrimitiveType::Quad: slot = CreateQuad({1, 1}); break;
      case PrimitiveType::Ring: slot = CreateRing(0.4f, 0.5f); break;
    }
  }
  return slot;
}

std::shared_ptr<Mesh> Mesh::CreateBox(Vec3 size) {
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  const Vec3 h = size * 0.5f;
  const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const Vec3& n : normals) {
    // The helper axis must not be parallel to n, or the cross product below would be zero.
    Vec3 u = std::abs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
    Vec3 v = glm::cross(n, u);
    auto base = static_cast<uint32_t>(verts.size());
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const auto& c : corners) {
      Vertex vx;
      // Scaling per component fits the unit cube to the size. For size (1, 1, 1), n = +x gives u =
      // +y and v = +z, so corner (-1, -1) lands at (0.5, -0.5, -0.5). Normals stay unscaled, so
      // they remain unit length.
      vx.position = (n + u * c[0] + v * c[1]) * h;
      vx.normal = n;
      vx.uv = {(c[0] + 1) * 0.5f, (c[1] + 1) * 0.5f};
      verts.push_back(vx);
    }
    AddQuad(idx, verts, base, base + 1, base + 2, base + 3);
  }
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::CreateSphere(float radius, int segments, int rings) {
  std::vector<Row> rows;
  for (int i = 0; i <= rings; ++i) {
    float theta = kPi * static_cast<float>(i) / static_cast<float>(rings);
    float s = std::sin(theta), c = std::cos(theta);
    rows.push_back({radius * s, radius * c, s, c, 1.0f - static_cast<float>(i) / static_cast<float>(rings)});
  }
  return Lathe(rows, segments);
}

std::shared_ptr<Mesh> Mesh::CreateCapsule(float radius, float height, int segments) {
  const int half = 6;  // rows per hemisphere
  // Length of the straight part above and below the centre: 0.5 for radius 0.5 and height 2. A
  // height under the diameter clamps it to 0, leaving a full sphere taller than requested.
  const float straight = std::max(0.0f, height * 0.5f - radius);
  std::vector<Row> rows;
  for (int i = 0; i <= half; ++i) {
    float theta = 0.5f * kPi * static_cast<float>(i) / half;
    float s = std::sin(theta), c = std::cos(theta);
    rows.push_back({radius * s, straight + radius * c, s, c, 0});
  }
  // Repeats the equator row, now at -straight; the quads between the two equators form the
  // cylindrical wall. When straight is 0 those rows coincide and AddQuad drops the quads.
  for (int i = half; i <= 2 * half; ++i) {
    float theta = 0.5f * kPi * static_cast<float>(i) / half;
    float s = std::sin(theta), c = std::cos(theta);
    rows.push_back({radius * s, -straight + radius * c, s, c, 0});
  }
  const float total = 2 * (straight + radius);
  // Taken from the actual height, so the texture is not squeezed into the caps: v runs from 0 at
  // the bottom tip to 1 at the top.
  for (Row& r : rows) r.v = total > 0 ? (r.y + straight + radius) / total : 0;
  return Lathe(rows, segments);
}

std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
  const float h = height * 0.5f;
  auto side = Lathe({{radius, h, 1, 0, 1}, {radius, -h, 1, 0, 0}}, segments);
  std::vector<Vertex> verts = side->vertices();
  std::vector<uint32_t> idx = side->indices();
  AddDisc(verts, idx, radius, h, 1, segments);
  AddDisc(verts, idx, radius, -h, -1, segments);
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::CreateQuad(Vec2 size) {
  const Vec2 h = size * 0.5f;
  std::vector<Vertex> verts = {
      {{-h.x, -h.y, 0}, {0, 0, -1}, {0, 0}},
      {{h.x, -h.y, 0}, {0, 0, -1}, {1, 0}},
      {{h.x, h.y, 0}, {0, 0, -1}, {1, 1}},
      {{-h.x, h.y, 0}, {0, 0, -1}, {0, 1}},
  };
  std::vector<uint32_t> idx;
  AddQuad(idx, verts, 0, 1, 2, 3);
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

std::shared_ptr<Mesh> Mesh::CreateRing(float innerRadius, float outerRadius, int segments) {
  std::vector<Vertex> verts;
  std::vector<uint32_t> idx;
  const float span = 2 * outerRadius;
  for (int j = 0; j <= segments; ++j) {
    float phi = 2 * kPi * static_cast<float>(j) / static_cast<float>(segments);
    float c = std::cos(phi), s = std::sin(phi);
    for (float r : {outerRadius, innerRadius}) {
      Vertex vx;
      vx.position = {r * c, 0, r * s};
      vx.normal = {0, 1, 0};
      // Projects the texture flat across the outer diameter. With radii 0.4 and 0.5, at angle 0
      // the outer edge has u = 1 and the inner edge u = 0.9.
      vx.uv = {0.5f + r * c / span, 0.5f + r * s / span};
      verts.push_back(vx);
    }
  }
  for (int j = 0; j < segments; ++j) {
    // Outer and inner vertices alternate, so each step around the ring advances by two.
    auto o0 = static_cast<uint32_t>(2 * j), i0 = o0 + 1, o1 = o0 + 2, i1 = o0 + 3;
    AddQuad(idx, verts, o0, o1, i1, i0);
  }
  return std::make_shared<Mesh>(std::move(verts), std::move(idx));
}

}  // namespace engine
