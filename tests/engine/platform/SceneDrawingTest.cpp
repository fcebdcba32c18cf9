/*
 * Draws small scenes through a real GL context and judges the renderer by the colours of the
 * pixels read back. DarkFloorAndRedBox comes first, because redBox_ and light_ are null until it
 * runs; then a camera is placed, Frame steps the world, and At or AtWorld looks at the result. The
 * picture is fetched once per Frame and cached, so a changed setting shows only after another
 * Frame. Three tiny image effects are defined part way down and are added to the camera's own
 * object, where switching the component on or off decides whether they take part.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include <epoxy/gl.h>
#include <stb_image.h>

#include "SceneFixture.hpp"
#include "support/TempDir.hpp"
#include "engine/core/DebugDraw.hpp"
#include "engine/core/Log.hpp"
#include "engine/render/Graphics.hpp"
#include "engine/render/ImageEffect.hpp"
#include "engine/render/PostProcessVolume.hpp"

namespace engine::testing {
namespace {

TEST_F(SceneTest, RedBoxEastOfTheCameraIsOnTheRightOfTheFloor) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  Frame();

  // The picture is 160 x 120, so its middle is (80, 60). The box's top lies at z = 0, level with
  // the camera, and so must land on row 60, give or take one.
  Vec3 boxOnScreen = cam.WorldToScreenPoint({3, 1, 0});
  EXPECT_GT(boxOnScreen.x, kWidth / 2 + 10) << "east must be on the right";
  EXPECT_NEAR(boxOnScreen.y, kHeight / 2, 1);
  Pixel box = At(boxOnScreen);
  EXPECT_TRUE(IsRed(box)) << box;

  // The same place to the west is the floor: grey, and darker than the lit box.
  Pixel west = AtWorld(cam, {-3, 0, 0});
  EXPECT_TRUE(west.IsGrey()) << west;
  EXPECT_GT(west.Brightness(), 20) << "the floor is lit";
  // Brightness adds the three channels, so a grey counts three times where a red counts about
  // once. The factor of two makes room for that.
  EXPECT_LT(west.Brightness(), box.Brightness() * 2);
}

TEST_F(SceneTest, NorthIsUpThePicture) {
  DarkFloorAndRedBox();
  redBox_->transform().SetPosition({0, 0.5f, 3});
  TopCamera();
  Frame();
  // Found by scanning the picture, not through the camera's own maths.
  int topRed = 0, bottomRed = 0, leftRed = 0, rightRed = 0;
  // At counts y from the bottom, so y above 60 is the upper half of the picture.
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (!IsRed(At(x, y))) continue;
      (y > kHeight / 2 ? topRed : bottomRed)++;
      (x > kWidth / 2 ? rightRed : leftRed)++;
    }
  }
  EXPECT_GT(topRed, 50);
  EXPECT_EQ(bottomRed, 0);
  // The slack grows with the box's size: 100 red pixels on the left allow a difference of 22.
  EXPECT_NEAR(leftRed, rightRed, leftRed / 5 + 2) << "a box due north sits in the middle";
}

TEST_F(SceneTest, CameraLookingNorthSeesEastOnTheRight) {
  DarkFloorAndRedBox();
  // The box reaches from 1.25 to 2.75 east, wholly to one side of the camera's axis, so not one
  // red pixel may fall on the left.
  redBox_->transform().SetPosition({2, 0.5f, 6});
  auto& o = world().CreateObject("Camera");
  o.transform().SetPosition({0, 1, 0});
  o.AddComponent<Camera>();  // identity rotation: looking north
  Frame();
  int rightRed = 0, leftRed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      if (IsRed(At(x, y))) (x > kWidth / 2 ? rightRed : leftRed)++;
    }
  }
  EXPECT_GT(rightRed, 20);
  EXPECT_EQ(leftRed, 0);
}

TEST_F(SceneTest, SwitchedOffRendererIsNotDrawn) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  const Vec3 boxTop{3, 1, 0};

  // The component's switch, the object's switch and destruction are tried in turn. The box is
  // brought back and seen red between them, so a grey result can't be left over from the step
  // before.
  redBox_->SetEnabled(false);
  Frame();
  EXPECT_TRUE(AtWorld(cam, boxTop).IsGrey()) << AtWorld(cam, boxTop);

  redBox_->SetEnabled(true);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, boxTop)));

  redBox_->sceneObject().SetActive(false);
  Frame();
  EXPECT_TRUE(AtWorld(cam, boxTop).IsGrey());

  redBox_->sceneObject().SetActive(true);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, boxTop)));

  world().Destroy(redBox_->sceneObject());
  Frame();  // destroyed at the end of this frame
  Frame();
  EXPECT_TRUE(AtWorld(cam, boxTop).IsGrey());
}

TEST_F(SceneTest, ACameraDrawsOnlyTheLayersOfItsMask) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  const Vec3 boxTop{3, 1, 0};
  redBox_->sceneObject().SetLayer(11);
  // Clears bit 11 alone, the box's layer. The mask further down clears bit 12 instead and leaves
  // 11 set, which shows that the layer's own bit decides and not just a mask with a gap in it.
  cam.cullingMask = ~(1u << 11);
  Frame();
  EXPECT_TRUE(AtWorld(cam, boxTop).IsGrey()) << AtWorld(cam, boxTop);
  EXPECT_GT(AtWorld(cam, {-3, 0, 0}).Brightness(), 20) << "the floor's layer is still drawn";
  cam.cullingMask = ~(1u << 12);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, boxTop)));
}

TEST_F(SceneTest, HighestDepthEnabledCameraDraws) {
  DarkFloorAndRedBox();
  Camera& low = TopCamera();
  Camera& high = TopCamera();
  high.depth = 1;
  // The floor ends 15 from the origin, so a camera looking down from here has only its blue
  // background to show.
  high.transform().SetPosition({100, 10, 100});  // sees nothing but its background
  high.backgroundColor = Color::Blue();
  // Made last but given the lowest depth, so being the newest camera is not enough to win.
  Camera& lower = TopCamera();
  lower.depth = -1;
  lower.backgroundColor = Color::Green();

  Frame();
  // The low camera only turns the world point into a pixel position here; the picture itself comes
  // from the high one.
  Pixel p = AtWorld(low, {3, 1, 0});
  EXPECT_GT(p.b, 200) << p;
  EXPECT_EQ(render().DrawingCamera(), &high);
  EXPECT_EQ(Camera::Main(), &high);

  high.SetEnabled(false);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(low, {3, 1, 0})));
  EXPECT_EQ(render().DrawingCamera(), &low);

  low.sceneObject().SetActive(false);
  Frame();
  EXPECT_EQ(render().DrawingCamera(), &lower);
}

TEST_F(SceneTest, NoCameraDrawsBlack) {
  DarkFloorAndRedBox();
  Frame();
  EXPECT_EQ(At(kWidth / 2, kHeight / 2).Brightness(), 0);
}

TEST_F(SceneTest, LightMakesTheDifferenceBetweenSeenAndDark) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  light_->range = 6;
  // The floor below is 2 from the light. The far point is about 6.8 away (6.5 across and 2 down),
  // just past the range of 6.
  light_->transform().SetPosition({0, 2, 0});
  Frame();
  Pixel under = AtWorld(cam, {0, 0, 0});
  Pixel beyond = AtWorld(cam, {-6.5f, 0, 0});
  EXPECT_GT(under.Brightness(), 150) << under;
  EXPECT_LT(beyond.Brightness(), 45) << "outside the light's range only the night's ambient: " << beyond;

  light_->SetEnabled(false);
  Frame();
  EXPECT_LT(AtWorld(cam, {0, 0, 0}).Brightness(), 45);
}

TEST_F(SceneTest, SpotLightLightsOnlyItsCone) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  light_->type = LightType::Spot;
  light_->spotAngle = 40;
  light_->range = 20;
  light_->transform().SetPosition({-3, 4, 0});
  // Looking straight down, the usual vertical up would be parallel to the view and fix no roll, so
  // north serves as up.
  light_->transform().SetRotation(math::LookRotation({0, -1, 0}, {0, 0, 1}));
  Frame();
  EXPECT_GT(AtWorld(cam, {-3, 0, 0}).Brightness(), 150);
  // This point is 4 to the side of a light 4 high, 45 degrees off its axis, but only about 5.7
  // away. With a range of 20, it can be dark only because of the cone.
  EXPECT_LT(AtWorld(cam, {-3, 0, 4}).Brightness(), 45);
}

TEST_F(SceneTest, SaturationGradingDrainsAndRestoresColour) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  auto& vo = world().CreateObject("Volume");
  auto& volume = vo.AddComponent<PostProcessVolume>();
  volume.profile->colorGrading.saturation = -100;
  Frame();
  Pixel grey = AtWorld(cam, {3, 1, 0});
  EXPECT_TRUE(grey.IsGrey(2)) << grey;
  EXPECT_GT(grey.Brightness(), 30) << "grey, not black";

  // The saturation stays at -100, so the colour can come back only through this switch.
  volume.profile->colorGrading.enabled = false;
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0})));

  // Grading goes on again first, so that the volume's own switch is what brings the red back.
  volume.profile->colorGrading.enabled = true;
  volume.SetEnabled(false);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0}))) << "a switched-off volume does nothing";
}

// A white box under white light: every pixel is grey until the colours are split.
TEST_F(SceneTest, ChromaticAberrationSplitsColoursAtEdges) {
  DarkFloorAndRedBox();
  redBox_->material()->color = Color::White();
  // Equal channels keep the ambient from tinting the picture, which would count as a split of its
  // own.
  render().settings.ambientLight = Color{0.05f, 0.05f, 0.05f};
  TopCamera();
  auto& volume = world().CreateObject("Volume").AddComponent<PostProcessVolume>();
  volume.profile->chromaticAberration.intensity = 1;
  auto maxSplit = [&] {
    int most = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) most = std::max(most, std::abs(At(x, y).r - At(x, y).b));
    }
    return most;
  };
  Frame();
  EXPECT_GT(maxSplit(), 40);
  volume.profile->chromaticAberration.enabled = false;
  Frame();
  // Three levels is also the default tolerance of IsGrey.
  EXPECT_LE(maxSplit(), 3);
}

TEST_F(SceneTest, LensDistortionBendsTheEdgesAndKeepsTheMiddle) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  auto& volume = world().CreateObject("Volume").AddComponent<PostProcessVolume>();
  volume.profile->lensDistortion.intensity = 60;
  // Counts red pixels along the middle row, which runs through the box because it stands at z = 0.
  auto redColumns = [&] {
    int n = 0;
    for (int x = 0; x < kWidth; ++x) n += IsRed(At(x, kHeight / 2)) ? 1 : 0;
    return n;
  };
  Frame();
  const Pixel middleOn = AtWorld(cam, {0, 0, 0});
  const int bent = redColumns();
  volume.profile->lensDistortion.enabled = false;
  Frame();
  const Pixel middleOff = AtWorld(cam, {0, 0, 0});
  const int straight = redColumns();
  // The 12 is spread over the sum of three channels, about 4 levels each.
  EXPECT_NEAR(middleOn.Brightness(), middleOff.Brightness(), 12);
  EXPECT_NE(bent, straight) << "the box off the middle changes width";
}

// Renders at a width of `columns` pixels and scales back up without smoothing.
class Pixelate : public ImageEffect {
 public:
  int columns = 8;
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    source.filterMode = FilterMode::Point;
    // Keeps the picture's shape in whole numbers: 8 * 120 / 160 = 6 rows, so each small pixel
    // becomes a 20 x 20 block. The division rounds down, so at this size columns must be at least
    // 2 to leave a row.
    int rows = columns * source.height() / source.width();
    RenderTexture* low = RenderTexture::GetTemporary(columns, rows);
    // The second blit samples this texture while enlarging it; linear filtering there would blend
    // neighbouring blocks into each other.
    low->filterMode = FilterMode::Point;
    Graphics::Blit(source, *low);
    Graphics::Blit(*low, destination);
    // Handed back only after the last blit that reads it.
    RenderTexture::ReleaseTemporary(low);
  }
};

class Invert : public ImageEffect {
 public:
  // Turns red into cyan, so the box should lose its red and gain green. Alpha is set to 1 and not
  // inverted.
  BlitShader shader{"vec4 effect(vec2 uv) { return vec4(1.0 - texture(uSource, uv).rgb, 1.0); }"};
  void OnRenderImage(RenderTexture& source, RenderTexture& destination) override {
    Graphics::Blit(source, destination, shader);
  }
};

class DoesNothing : public ImageEffect {
 public:
  // Leaves the destination untouched, so whatever it held beforehand is what shows.
  void OnRenderImage(RenderTexture&, RenderTexture&) override {}
};

TEST_F(SceneTest, ImageEffectsRunInOrderOnTheFinishedImage) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  auto& pixelate = cam.sceneObject().AddComponent<Pixelate>();
  Frame();
  // Blocks of 20 x 20 pixels, each one colour.
  for (int bx = 0; bx < kWidth; bx += 20) {
    for (int by = 0; by < kHeight; by += 20) {
      Pixel first = At(bx, by);
      // The first, an inner and the last pixel of a block: 19 is the last before the next begins,
      // so a block even one pixel off would be caught.
      for (int dx : {0, 7, 19}) {
        for (int dy : {0, 11, 19}) {
          Pixel p = At(bx + dx, by + dy);
          ASSERT_EQ(p.Brightness(), first.Brightness()) << "block " << bx << "," << by;
        }
      }
    }
  }

  // Each effect is switched off before the next is added, so each is judged alone.
  pixelate.SetEnabled(false);
  auto& invert = cam.sceneObject().AddComponent<Invert>();
  Frame();
  Pixel inverted = AtWorld(cam, {3, 1, 0});
  EXPECT_LT(inverted.r, 100) << inverted;
  EXPECT_GT(inverted.g, 150);

  invert.SetEnabled(false);
  auto& nothing = cam.sceneObject().AddComponent<DoesNothing>();
  Frame();
  EXPECT_EQ(AtWorld(cam, {3, 1, 0}).Brightness(), 0) << "an effect that writes nothing leaves black";
  nothing.SetEnabled(false);
  Frame();
  EXPECT_TRUE(IsRed(AtWorld(cam, {3, 1, 0})));
}

TEST_F(SceneTest, OverlaysDrawOverThePostProcessedPicture) {
  DarkFloorAndRedBox();
  TopCamera();
  world().CreateObject("Volume").AddComponent<PostProcessVolume>().profile->colorGrading.saturation = -100;
  int seenWidth = 0, seenHeight = 0;
  // The overlay runs inside Frame and writes to these locals by reference, so they must outlive
  // the last Frame call.
  render().AddOverlay([&](int w, int h) {
    seenWidth = w;
    seenHeight = h;
    // glClear obeys the scissor box, which keeps the green to a 10 x 10 corner. GL counts from the
    // bottom left as At does, so (2, 2) lies inside. Left enabled, the scissor would clip later
    // drawing too.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 10, 10);
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
  });
  Frame();
  EXPECT_EQ(seenWidth, kWidth);
  EXPECT_EQ(seenHeight, kHeight);
  Pixel corner = At(2, 2);
  EXPECT_GT(corner.g, 250) << "the overlay is not greyed by the post pass: " << corner;
  EXPECT_EQ(corner.r, 0);
}

TEST_F(SceneTest, ScreenshotIsAPngWithNorthAtTheTop) {
  DarkFloorAndRedBox();
  redBox_->transform().SetPosition({0, 0.5f, 3});
  TopCamera();
  Frame();
  // A folder of the test's own: suites run side by side share /tmp.
  TempDir dir("maze-render");
  const std::string path = dir / "shot.png";
  ASSERT_TRUE(render().SaveScreenshot(path));

  int w = 0, h = 0, n = 0;
  // The last argument asks for three channels whatever the file holds, which is why pixels are 3
  // bytes apart below; n receives the file's own count.
  unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  auto redAtRow = [&](int row) {
    int count = 0;
    for (int x = 0; x < w; ++x) {
      const unsigned char* p = data + (row * w + x) * 3;
      count += IsRed({p[0], p[1], p[2]}) ? 1 : 0;
    }
    return count;
  };
  int upper = 0, lower = 0;
  for (int row = 0; row < h; ++row) (row < h / 2 ? upper : lower) += redAtRow(row);
  stbi_image_free(data);
  EXPECT_GT(upper, 50) << "the first rows of the file are the top of the picture";
  EXPECT_EQ(lower, 0);
}

TEST_F(SceneTest, ScreenshotBeforeAnyFrameIsRefused) {
  TempDir dir("maze-render");
  const std::string path = dir / "none.png";
  EXPECT_FALSE(render().SaveScreenshot(path));
  EXPECT_TRUE(Log::Contains("no frame has been drawn", LogLevel::Error));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(SceneTest, PresentedFrameIsReadableOnlyWhenKept) {
  DarkFloorAndRedBox();
  TopCamera();
  std::vector<uint8_t> rgba;
  int w = 0, h = 0;
  Frame();
  platform_->Present();
  // Empties the log so that the error looked for can only come from the read that follows.
  Log::Clear();
  EXPECT_FALSE(render().ReadPixels(rgba, w, h));
  EXPECT_TRUE(Log::Contains("already presented", LogLevel::Error));

  render().keepFrameImage = true;
  // Steps by hand because Frame presents the previous picture before drawing, and this read must
  // come after the present.
  platform_->PumpEvents(world());
  world().Step();
  platform_->Present();
  ASSERT_TRUE(render().ReadPixels(rgba, w, h));
  Vec3 s = render().DrawingCamera()->WorldToScreenPoint({3, 1, 0});
  // Rows are stored from the top while screen y counts up, and each pixel takes 4 bytes. Screen
  // point (100, 60) is row 59, at index (59 * 160 + 100) * 4 = 38160.
  auto i = static_cast<std::size_t>(((h - 1 - static_cast<int>(s.y)) * w + static_cast<int>(s.x)) * 4);
  EXPECT_TRUE(IsRed({rgba[i], rgba[i + 1], rgba[i + 2]}));
}

TEST_F(SceneTest, DebugLinesShowOnlyWhenSwitchedOn) {
  DarkFloorAndRedBox();
  Camera& cam = TopCamera();
  struct Drawer : Component {
    // Sends the line whether or not debug drawing is on, so the two frames differ only in the
    // switch.
    void Update() override { DebugDraw::Line({-5, 0.2f, -2}, {5, 0.2f, -2}, Color::Green()); }
  };
  world().CreateObject("Drawer").AddComponent<Drawer>();
  auto greenOnLine = [&] {
    Vec3 s = cam.WorldToScreenPoint({-1, 0.2f, -2});
    int n = 0;
    // A thin line may round to the row above or below the projected point, so three rows are
    // searched. The grey floor can't pass the test, as its red is about as high as its green.
    for (int dy = -1; dy <= 1; ++dy) {
      Pixel p = At(static_cast<int>(s.x), static_cast<int>(s.y) + dy);
      n += (p.g > 150 && p.r < 100) ? 1 : 0;
    }
    return n;
  };
  Frame();
  EXPECT_EQ(greenOnLine(), 0);
  render().debugDraw = true;
  Frame();
  EXPECT_GT(greenOnLine(), 0);
}

}  // namespace
}  // namespace engine::testing
