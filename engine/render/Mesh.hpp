#pragma once
// Triangles to draw: vertices with normals and texture coordinates, and
// indices. The built-in primitives are made once and shared by kind, so
// every box renderer of a maze points at the same mesh and draws in one
// batch. Winding: seen from outside, a triangle's (b - a) x (c - a) points
// out of the surface.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Bounds.hpp"
#include "engine/math/Math.hpp"

namespace engine {

enum class PrimitiveType {
  Box,       // 1 x 1 x 1, centred
  Sphere,    // diameter 1, centred
  Capsule,   // along y: height 2, radius 0.5, centred
  Cylinder,  // along y: height 2, radius 0.5, centred
  Quad,      // 1 x 1 in the xy plane, facing -z (towards a camera looking +z)
  Ring,      // flat in the xz plane, facing +y: outer radius 0.5, inner 0.4
};

struct Vertex {
  Vec3 position{0, 0, 0};
  Vec3 normal{0, 1, 0};
  Vec2 uv{0, 0};
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  // The shared primitive of that kind.
  static std::shared_ptr<Mesh> Primitive(PrimitiveType type);
  static std::shared_ptr<Mesh> CreateBox(Vec3 size);
  static std::shared_ptr<Mesh> CreateSphere(float radius, int segments = 16, int rings = 12);
  static std::shared_ptr<Mesh> CreateCapsule(float radius, float height, int segments = 16);
  static std::shared_ptr<Mesh> CreateCylinder(float radius, float height, int segments = 16);
  static std::shared_ptr<Mesh> CreateQuad(Vec2 size);
  static std::shared_ptr<Mesh> CreateRing(float innerRadius, float outerRadius, int segments = 48);

  const std::vector<Vertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  void Set(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
  // Local bounds of the vertices.
  const Bounds& bounds() const { return bounds_; }
  // Changes whenever the triangles change; the GPU copy follows it.
  uint64_t Version() const { return version_; }
  // True when the three corners of every triangle share one normal (boxes,
  // quads, rings): such a mesh is lit with one normal per face, worked out
  // per vertex instead of per pixel.
  bool Faceted() const { return faceted_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<uint32_t> indices_;
  Bounds bounds_;
  uint64_t version_ = 1;
  bool faceted_ = false;

  // The GPU copy, made and refreshed by the renderer, owned by the mesh.
  mutable unsigned vao_ = 0, vbo_ = 0, ibo_ = 0;
  mutable uint64_t gpuGeneration_ = 0, gpuVersion_ = 0;
  // The same, copied end to end `copies_` times, each copy's vertices
  // carrying its number (drawn when instances are copies).
  mutable unsigned copiesVao_ = 0, copiesVbo_ = 0, copiesIbo_ = 0;
  mutable uint64_t copiesGeneration_ = 0, copiesVersion_ = 0;
  mutable int copies_ = 0;
  friend struct RenderBackend;
};

}  // namespace engine
