// Merged still meshes must draw the picture their pieces drew: pieces
// turned, scaled unevenly and mirrored, smooth and faceted, under two
// lights; and what cannot be merged (see-through, switched off) stays as it
// was. Also the scene's top shade, which the menu lays over its backdrop.
#include "tests/engine/platform/SceneFixture.hpp"

#include <cmath>

#include "engine/render/StaticBatch.hpp"

namespace engine::testing {
namespace {

std::vector<uint8_t> Picture(RenderSystem& render) {
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  EXPECT_TRUE(render.ReadPixels(rgba, w, h));
  return rgba;
}

class StaticBatchTest : public SceneTest {
 protected:
  // Pieces of every kind the merge must carry over, seen at a slant.
  std::vector<MeshRenderer*> Pieces() {
    auto& camera = world().CreateObject("Camera");
    camera.transform().SetPosition({1, 6, -5});
    camera.transform().SetRotation(math::FromToRotation(math::kForward, glm::normalize(Vec3{0, -6, 5})));
    camera.AddComponent<Camera>().backgroundColor = Color::Black();
    auto stone = Material::Create({0.6f, 0.55f, 0.5f}, "stone");
    auto wood = Material::Create({0.5f, 0.3f, 0.15f}, "wood");
    std::vector<MeshRenderer*> pieces;
    auto add = [&](PrimitiveType type, Vec3 at, Quat turn, Vec3 scale, const std::shared_ptr<Material>& m,
                   Transform* parent = nullptr) {
      auto& o = world().CreateObject("Piece", parent);
      o.transform().SetLocalPosition(at);
      o.transform().SetLocalRotation(turn);
      o.transform().SetLocalScale(scale);
      pieces.push_back(&o.AddComponent<MeshRenderer>(Mesh::Primitive(type), m));
    };
    for (int x = -2; x <= 2; ++x) {
      for (int z = -2; z <= 2; ++z) add(PrimitiveType::Box, {x, -0.05f, z}, math::kIdentity, {1, 0.1f, 1}, stone);
    }
    add(PrimitiveType::Box, {-1, 0.5f, 0.5f}, math::Euler(0, 30, 0), {1.6f, 1, 0.1f}, wood);
    add(PrimitiveType::Cylinder, {1, 0.5f, 0}, math::Euler(0, 10, 0), {0.5f, 0.5f, 0.3f}, wood);
    add(PrimitiveType::Sphere, {0, 0.4f, -1}, math::kIdentity, {0.8f, 0.8f, 0.8f}, stone);
    // A mirrored piece, the way the far half of a door hangs.
    auto& hinge = world().CreateObject("Hinge");
    hinge.transform().SetPosition({1.2f, 0, 1.2f});
    hinge.transform().SetLocalScale({-1, 1, 1});
    add(PrimitiveType::Box, {0.3f, 0.45f, 0}, math::Euler(0, 20, 0), {0.7f, 0.9f, 0.05f}, wood, &hinge.transform());
    auto& moon = world().CreateObject("Moon");
    moon.transform().SetRotation(math::Euler(60, 30, 0));
    auto& light = moon.AddComponent<Light>();
    light.type = LightType::Directional;
    light.intensity = 0.4f;
    auto& lantern = world().CreateObject("Lantern");
    lantern.transform().SetPosition({0.5f, 1.3f, 0.3f});
    auto& point = lantern.AddComponent<Light>();
    point.range = 2.5f;
    point.intensity = 2;
    return pieces;
  }
};

TEST_F(StaticBatchTest, MergedPiecesDrawTheSamePicture) {
  std::vector<MeshRenderer*> pieces = Pieces();
  Frame();
  const std::vector<uint8_t> before = Picture(render());
  const int drawsBefore = render().LastStats().drawCalls;

  std::vector<MeshRenderer*> made = StaticBatch::Combine(world(), pieces, nullptr, "Merged");
  // Stone and wood, each faceted (boxes) and smooth (sphere, cylinder).
  EXPECT_EQ(made.size(), 4u);
  for (MeshRenderer* r : pieces) EXPECT_FALSE(r->enabled());
  Frame();
  const std::vector<uint8_t> after = Picture(render());
  EXPECT_LE(render().LastStats().drawCalls, drawsBefore);

  ASSERT_EQ(before.size(), after.size());
  int lit = 0, differing = 0, worst = 0;
  for (std::size_t i = 0; i < before.size(); i += 4) {
    int d = 0;
    for (std::size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(before[i + c] - after[i + c]));
    if (before[i] + before[i + 1] + before[i + 2] > 12) ++lit;
    if (d > 2) ++differing;
    worst = std::max(worst, d);
  }
  EXPECT_GT(lit, kWidth * kHeight / 8) << "the pieces should fill much of the picture";
  // Corners placed on the CPU may round differently by a hair, which moves
  // an edge pixel or two; a wrong normal or a culled face would change
  // whole faces.
  EXPECT_LE(differing, kWidth * kHeight / 500) << "the worst pixel is " << worst << " levels off";
}

TEST_F(StaticBatchTest, LeavesAloneWhatItCannotMerge) {
  auto& solid = Box("Solid", {0, 0, 0}, {1, 1, 1}, Color{0.5f, 0.5f, 0.5f});
  auto& glass = Box("Glass", {2, 0, 0}, {1, 1, 1}, Color{0.5f, 0.5f, 0.5f, 0.5f});
  auto& off = Box("Off", {-2, 0, 0}, {1, 1, 1}, Color{0.5f, 0.5f, 0.5f});
  off.SetEnabled(false);
  auto& holder = world().CreateObject("Holder");
  std::vector<MeshRenderer*> made =
      StaticBatch::Combine(world(), {&solid, &glass, &off, nullptr}, &holder.transform(), "Merged");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_FALSE(solid.enabled());
  EXPECT_TRUE(glass.enabled());
  EXPECT_FALSE(off.enabled());
  EXPECT_EQ(made[0]->transform().Parent(), &holder.transform());
  EXPECT_EQ(made[0]->mesh->vertices().size(), Mesh::Primitive(PrimitiveType::Box)->vertices().size());
  // Placed where it draws, so that it sorts near to far with the rest.
  const Bounds b = made[0]->WorldBounds();
  EXPECT_NEAR(glm::distance(b.center, Vec3(0, 0, 0)), 0, 1e-5f);
  EXPECT_NEAR(glm::distance(made[0]->transform().Position(), Vec3(0, 0, 0)), 0, 1e-5f);
}

TEST_F(SceneTest, TheTopShadeFadesFromTheTopEdgeToItsReach) {
  // A plain unlit floor filling the view, so every pixel starts alike.
  TopCamera();
  auto& floor = Box("Floor", {0, -0.05f, 0}, {40, 0.1f, 40}, Color{0.8f, 0.8f, 0.8f});
  floor.OwnMaterial().unlit = true;
  render().settings.fog = false;
  Frame();
  const int plain = At(kWidth / 2, kHeight / 2).g;
  ASSERT_GT(plain, 150);
  render().settings.topShade = 0.7f;
  render().settings.topShadeReach = 0.5f;
  Frame();
  // Rows from the top: the shade takes 0.7 at the top, less and less
  // smoothly to nothing half way down.
  for (int fromTop : {0, 15, 30, 45, 59, 60, 90, 119}) {
    const float t = std::min((static_cast<float>(fromTop) + 0.5f) / (0.5f * kHeight), 1.0f);
    const float kept = 1 - 0.7f * (1 - t * t * (3 - 2 * t));
    EXPECT_NEAR(At(kWidth / 2, kHeight - 1 - fromTop).g, plain * kept, 1.5) << fromTop << " rows from the top";
  }
  render().settings.topShade = 0;
  Frame();
  EXPECT_EQ(At(kWidth / 2, kHeight - 1).g, plain);
}

}  // namespace
}  // namespace engine::testing
