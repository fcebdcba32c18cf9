#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <set>

#include "SceneFixture.hpp"
#include "engine/render/PostProcessVolume.hpp"

namespace engine::testing {
namespace {

// A red box turned 30 degrees: its edges run slantwise across the pixels.
MeshRenderer& TurnedBox(World& w) {
  auto& o = w.CreateObject("Turned");
  o.transform().SetPosition({0, 0.5f, 0});
  o.transform().SetRotation(math::Euler(0, 30, 0));
  o.transform().SetLocalScale({4, 1, 4});
  return o.AddComponent<MeshRenderer>(Mesh::Primitive(PrimitiveType::Box), Material::Create(Color::Red(), "red"));
}

TEST_F(SceneTest, EdgeSmoothingBlendsSlantedEdgesAndLeavesFlatAreas) {
  Box("Floor", {0, -0.05f, 0}, {30, 0.1f, 30}, Color{0.1f, 0.1f, 0.1f});
  MeshRenderer& box = TurnedBox(world());
  render().settings.fog = false;
  render().settings.ambientLight = Color::White();
  Camera& cam = TopCamera();
  // The shades of red along one row, which crosses the box's steep sides,
  // or one column, which crosses its flat ones.
  auto shades = [&](bool row) {
    std::set<int> reds;
    const int n = row ? kWidth : kHeight;
    for (int i = 0; i < n; ++i) reds.insert((row ? At(i, kHeight / 2 + 7) : At(kWidth / 2 + 7, i)).r);
    return reds;
  };
  // Edges close to either axis and half way between.
  for (float turn : {10.0f, 30.0f, 80.0f}) {
    SCOPED_TRACE(turn);
    box.transform().SetRotation(math::Euler(0, turn, 0));
    render().settings.antialiasing = false;
    Frame();
    const std::set<int> hardRow = shades(true), hardColumn = shades(false);
    const Pixel middle = AtWorld(cam, {0, 1, 0});
    const Pixel floor = AtWorld(cam, {-7, 0, 4});
    render().settings.antialiasing = true;
    Frame();
    // Two colours meet hard; smoothed, in-between shades appear at the edges.
    EXPECT_LE(hardRow.size(), 3u);
    EXPECT_LE(hardColumn.size(), 3u);
    EXPECT_GT(shades(true).size(), hardRow.size());
    EXPECT_GT(shades(false).size(), hardColumn.size());
    EXPECT_EQ(AtWorld(cam, {0, 1, 0}).r, middle.r);
    EXPECT_EQ(AtWorld(cam, {-7, 0, 4}).Brightness(), floor.Brightness());
  }
}

TEST_F(SceneTest, HeldSceneKeepsThePictureAndStillTakesNewGrading) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  auto& volume = world().CreateObject("Volume").AddComponent<PostProcessVolume>();
  render().settings.antialiasing = true;
  // Stamps a green corner over the frame before the hold: the held
  // picture is the scene's, never a copy of a finished frame.
  bool stamp = true;
  render().AddOverlay([&](int, int) {
    if (!stamp) return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  render().keepFrameImage = true;
  Frame();
  ASSERT_GT(At(2, 2).g, 250);
  stamp = false;
  const Pixel before = AtWorld(cam, {3, 1, 0});
  ASSERT_TRUE(IsRed(before)) << before;

  volume.holdScene = true;
  // Moved away, but the held picture still shows it where it was.
  redBox_->transform().SetPosition({-3, 0.5f, 0});
  Frame();
  EXPECT_EQ(render().LastStats().heldFrames, 1);
  EXPECT_EQ(render().LastStats().renderersDrawn, 0);
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0}))) << AtWorld(cam, {3, 1, 0});
  Frame();
  const Pixel held = AtWorld(cam, {3, 1, 0});
  EXPECT_EQ(held.Brightness(), before.Brightness()) << held << " " << before;
  EXPECT_TRUE(At(2, 2).IsGrey()) << At(2, 2);

  // The grading still changes on the held image.
  volume.profile->colorGrading.saturation = -100;
  Frame();
  Pixel grey = AtWorld(cam, {3, 1, 0});
  EXPECT_TRUE(grey.IsGrey(2)) << grey;
  EXPECT_GT(grey.Brightness(), 30);
  Frame();
  EXPECT_EQ(AtWorld(cam, {3, 1, 0}).Brightness(), grey.Brightness());

  // Let go, the scene is drawn again as it is now.
  volume.holdScene = false;
  volume.profile->colorGrading.saturation = 0;
  Frame();
  EXPECT_EQ(render().LastStats().heldFrames, 0);
  EXPECT_TRUE(IsRed(AtWorld(cam, {-3, 1, 0})));
  EXPECT_FALSE(IsRed(AtWorld(cam, {3, 1, 0})));
}

TEST_F(SceneTest, HoldWithNoSceneImageYetDrawsOne) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  // Straight to the window first: no post pass, no image of the scene.
  Frame();
  auto& volume = world().CreateObject("Volume").AddComponent<PostProcessVolume>();
  volume.profile->colorGrading.saturation = -100;
  volume.holdScene = true;
  Frame();
  EXPECT_EQ(render().LastStats().heldFrames, 0);
  EXPECT_TRUE(AtWorld(cam, {3, 1, 0}).IsGrey(2));
  Frame();
  EXPECT_EQ(render().LastStats().heldFrames, 1);
  EXPECT_TRUE(AtWorld(cam, {3, 1, 0}).IsGrey(2));
}

}  // namespace
}  // namespace engine::testing
