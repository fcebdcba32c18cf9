// The interface drawn for real over the scene, read back from the frame.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GlContext.hpp"
#include "UiFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GraphicsDevice.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"

using namespace engine;
using namespace uitest;

namespace {

// Renders small scenes in a real OpenGL context and compares single pixels with the expected
// colours, mostly with some tolerance. The fixture makes the context, attaches the device and only
// then creates the world with its camera; teardown goes the other way. Tests place elements in
// reference units, step the world and sample the frame through At. Where no context can be made,
// the tests are skipped.
struct Rgb {
  int r, g, b;
};

class CanvasRendererTest : public ::testing::Test {
 protected:
  // A tenth of 1920 x 1080 in both directions, so a canvas position converts to pixels by dividing
  // by ten.
  static constexpr int kWidth = 192;
  static constexpr int kHeight = 108;

  void SetUp() override {
    gl_ = std::make_unique<GlContext>(kWidth, kHeight);
    if (!gl_->Ok() || !GraphicsDevice::Attach()) GTEST_SKIP() << "no OpenGL 3.3 context can be made here";
    ui_ = std::make_unique<UiWorld>(Vec2(kWidth, kHeight));
    ui().world.GetSystem<RenderSystem>().SetScreenSize(kWidth, kHeight);
    ui().world.CreateObject("camera").AddComponent<Camera>().backgroundColor = Color::Black();
  }
  void TearDown() override {
    // The world goes first, while the device and its context still exist. This also runs after a
    // skip, when ui_ is empty and gl_ may have failed, hence the checks.
    ui_.reset();
    if (gl_ && gl_->Ok()) GraphicsDevice::Detach();
    gl_.reset();
  }

  UiWorld& ui() { return *ui_; }

  // Draws a frame and reads the pixel at a screen point (origin bottom-left).
  Rgb At(int x, int y) {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    EXPECT_TRUE(ui().world.GetSystem<RenderSystem>().ReadPixels(rgba, w, h));
    // Rows are stored from the top, so y is flipped: in a 192 x 108 frame, point (56, 54) is in
    // row 53, at byte (53 * 192 + 56) * 4 = 40928.
    auto i = static_cast<std::size_t>(((h - 1 - y) * w + x) * 4);
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }

  std::unique_ptr<GlContext> gl_;
  std::unique_ptr<UiWorld> ui_;
};

TEST_F(CanvasRendererTest, ImagesAndTextAreDrawnOverTheScene) {
  // The canvas is a tenth of the reference size: 10 units per pixel.
  Image& red = ui().ImageAt("red", {-400, 0}, {400, 400});
  red.color = Color::Red();
  Image& back = ui().ImageAt("back", {400, 0}, {400, 400});
  back.color = Color::Blue();
  Image& front = ui().ImageAt("front", {400, 0}, {200, 200});
  front.color = Color::Green();
  Text& label = ui().Element("label", {0, -350}, {1800, 300}).sceneObject().AddComponent<Text>();
  label.text = "WWWW";
  label.fontSize = 250;
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleCenter;
  ui().world.Step();

  // The red square's centre is 96 - 400 / 10 = 56, and it spans x 36 to 76. Blue spans 116 to 156
  // with green over 126 to 146, so 136 hits green, 150 the blue rim and 96 the gap.
  Rgb r = At(56, 54);
  EXPECT_GT(r.r, 200);
  EXPECT_LT(r.g, 30);
  EXPECT_GT(At(136, 54).g, 200);  // the later sibling over the earlier
  EXPECT_GT(At(150, 54).b, 200);  // the earlier one around it
  EXPECT_LT(At(96, 54).r + At(96, 54).g + At(96, 54).b, 30);  // background between
  // The label's middle is at y = 54 - 35 = 19, below the squares, which end at 34. Counting bright
  // columns avoids depending on exact glyph shapes.
  int lit = 0;
  for (int x = 60; x < 132; ++x) lit += At(x, 19).r > 128;
  EXPECT_GT(lit, 10) << "the glyphs cross the middle of the text line";
}

TEST_F(CanvasRendererTest, GroupAlphaBlendsWithWhatIsBehind) {
  Image& under = ui().ImageAt("under", {0, 0}, {600, 600});
  under.color = Color::Blue();
  Image& over = ui().ImageAt("over", {0, 0}, {600, 600});
  over.color = Color::Red();
  CanvasGroup& group = over.sceneObject().AddComponent<CanvasGroup>();
  group.alpha = 0.5f;
  ui().world.Step();
  Rgb half = At(96, 54);
  // Half of red's 255 over half of blue's 255 gives about 128 in each channel; the margin allows
  // for rounding.
  EXPECT_NEAR(128, half.r, 4);
  EXPECT_NEAR(128, half.b, 4);
  group.alpha = 0;
  ui().world.Step();
  EXPECT_LT(At(96, 54).r, 4);
}

}  // namespace
