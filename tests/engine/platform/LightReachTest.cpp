// Boxes are lit only by the lights whose range touches them; these cases
// catch a reach test that is too tight (a box whose middle is out of range
// but whose near end is in) and lights shining from the wrong slot.
#include "tests/engine/platform/SceneFixture.hpp"

namespace engine::testing {
namespace {

Light& PointLightAt(World& world, Vec3 position, float range, Color color) {
  auto& o = world.CreateObject("Light");
  o.transform().SetPosition(position);
  auto& light = o.AddComponent<Light>();
  light.range = range;
  light.intensity = 1.5f;
  light.color = color;
  return light;
}

TEST_F(SceneTest, ALongBoxReachingIntoTheLightIsLitThere) {
  Camera& cam = TopCamera();
  render().settings.fog = false;
  // Two floor strips; the east one's middle is 5 from the light, its west
  // end 1, and the light reaches 3 around x = 0.
  Box("Near", {-2, -0.05f, 0}, {2, 0.1f, 6}, Color{0.3f, 0.3f, 0.3f});
  Box("Long", {5, -0.05f, 0}, {8, 0.1f, 6}, Color{0.3f, 0.3f, 0.3f});
  Box("Far", {-6, -0.05f, 0}, {2, 0.1f, 6}, Color{0.3f, 0.3f, 0.3f});
  PointLightAt(world(), {0, 0.5f, 0}, 3, Color::White());
  Frame();
  const Pixel lit = AtWorld(cam, {1.2f, 0, 0});
  const Pixel dark = AtWorld(cam, {7, 0, 0});
  const Pixel far = AtWorld(cam, {-6, 0, 0});
  EXPECT_GT(lit.Brightness(), 70) << "the near end of the long strip: " << lit;
  EXPECT_LT(dark.Brightness(), 45) << dark;
  // Out of reach is plain ambient, the same as with the light switched off.
  EXPECT_EQ(far.Brightness(), dark.Brightness());
  EXPECT_GT(AtWorld(cam, {-1.2f, 0, 0}).Brightness(), 70);
}

TEST_F(SceneTest, EachBoxShowsTheColourOfTheLightsThatReachIt) {
  Camera& cam = TopCamera();
  render().settings.fog = false;
  render().settings.ambientLight = Color::Black();
  Box("West", {-3, -0.05f, 0}, {2, 0.1f, 2}, Color::White());
  Box("Middle", {0, -0.05f, 0}, {2, 0.1f, 2}, Color::White());
  Box("East", {3, -0.05f, 0}, {2, 0.1f, 2}, Color::White());
  // The red light reaches the west and middle boxes, the blue one the
  // middle and east ones; the first light found nearest the camera takes
  // slot 0, so the east box is lit from slot 1 alone.
  PointLightAt(world(), {-1.5f, 0.5f, 0}, 2.4f, Color::Red());
  PointLightAt(world(), {1.5f, 0.5f, 0}, 2.4f, Color::Blue());
  Frame();
  const Pixel west = AtWorld(cam, {-2.5f, 0, 0});
  const Pixel middle = AtWorld(cam, {0, 0, 0});
  const Pixel east = AtWorld(cam, {2.5f, 0, 0});
  EXPECT_GT(west.r, 60) << west;
  EXPECT_LT(west.b, 5) << west;
  EXPECT_GT(east.b, 60) << east;
  EXPECT_LT(east.r, 5) << east;
  EXPECT_GT(middle.r, 30) << middle;
  EXPECT_GT(middle.b, 30) << middle;
}

}  // namespace
}  // namespace engine::testing
