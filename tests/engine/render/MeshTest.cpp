#include <gtest/gtest.h>

#include "engine/render/Mesh.hpp"

namespace engine {
namespace {

struct PrimitiveCase {
  const char* name;
  PrimitiveType type;
  Vec3 size;
  bool closed;   // a solid around its centre
  Vec3 facing;   // for flat ones: the side that shows
};

const PrimitiveCase kPrimitives[] = {
    {"Box", PrimitiveType::Box, {1, 1, 1}, true, {}},
    {"Sphere", PrimitiveType::Sphere, {1, 1, 1}, true, {}},
    {"Capsule", PrimitiveType::Capsule, {1, 2, 1}, true, {}},
    {"Cylinder", PrimitiveType::Cylinder, {1, 2, 1}, true, {}},
    {"Quad", PrimitiveType::Quad, {1, 1, 0}, false, {0, 0, -1}},
    {"Ring", PrimitiveType::Ring, {1, 0, 1}, false, {0, 1, 0}},
};

// Front faces are drawn clockwise on screen, which holds only if every
// triangle's (b - a) x (c - a) points out of the surface.
TEST(MeshTest, PrimitivesHaveTheirSizeAndFaceOutwards) {
  for (const PrimitiveCase& c : kPrimitives) {
    auto mesh = Mesh::Primitive(c.type);
    ASSERT_TRUE(mesh) << c.name;
    EXPECT_EQ(mesh, Mesh::Primitive(c.type)) << c.name << " is shared";
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(mesh->bounds().Size()[axis], c.size[axis], 1e-4) << c.name << " axis " << axis;
    }
    EXPECT_NEAR(glm::length(mesh->bounds().center), 0, 1e-4) << c.name;
    const auto& v = mesh->vertices();
    const auto& idx = mesh->indices();
    ASSERT_EQ(idx.size() % 3, 0u);
    ASSERT_FALSE(idx.empty());
    int wrong = 0;
    for (std::size_t i = 0; i < idx.size(); i += 3) {
      Vec3 a = v[idx[i]].position, b = v[idx[i + 1]].position, cc = v[idx[i + 2]].position;
      Vec3 n = glm::cross(b - a, cc - a);
      Vec3 out = c.closed ? (a + b + cc) / 3.0f : c.facing;
      if (glm::dot(n, out) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << c.name;
  }
}

TEST(MeshTest, ChangingTheTrianglesMovesTheVersionAndBounds) {
  auto mesh = Mesh::CreateBox({2, 1, 1});
  uint64_t before = mesh->Version();
  mesh->Set({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 3, 0}}}, {0, 1, 2});
  EXPECT_NE(mesh->Version(), before);
  EXPECT_EQ(mesh->bounds().Max(), Vec3(4, 3, 0));
}

// Faceted meshes are lit with one flat normal per face; a rounded one lit
// that way would show its facets.
TEST(MeshTest, OnlyMeshesWithOneNormalPerTriangleAreFaceted) {
  const std::pair<PrimitiveType, bool> kCases[] = {
      {PrimitiveType::Box, true},       {PrimitiveType::Quad, true},      {PrimitiveType::Ring, true},
      {PrimitiveType::Sphere, false},   {PrimitiveType::Capsule, false},  {PrimitiveType::Cylinder, false},
  };
  for (auto [type, faceted] : kCases) {
    EXPECT_EQ(Mesh::Primitive(type)->Faceted(), faceted) << "primitive " << static_cast<int>(type);
  }
  auto mesh = Mesh::CreateBox({1, 1, 1});
  mesh->Set({{{0, 0, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0.6f, -0.8f}}}, {0, 1, 2});
  EXPECT_FALSE(mesh->Faceted()) << "one corner bends the normal";
  mesh->Set({{{0, 0, 0}, {0, 0, -1}}, {{1, 0, 0}, {0, 0, -1}}, {{0, 1, 0}, {0, 0, -1}}}, {0, 1, 2});
  EXPECT_TRUE(mesh->Faceted());
  mesh->Set({{{0, 0, 0}, {0, 0, -1}}}, {0, 0, 7});
  EXPECT_FALSE(mesh->Faceted()) << "an index past the vertices";
}

}  // namespace
}  // namespace engine
