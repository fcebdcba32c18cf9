// Rectangle layout: anchors, pivot, anchored positions over the transform,
// resizing, and the canvas's scaling to the screen.
#include <gtest/gtest.h>

#include "UiFixture.hpp"

using namespace engine;
using namespace uitest;

namespace {

// These tests place elements under a canvas or a parent rectangle and compare the resulting local
// rectangles, local positions and world corners with values worked out by hand. Each test builds
// its own headless UiWorld, so no layout state passes from one to another. The layout tests work
// at 1920 x 1080, where one canvas unit is one pixel and world positions can be read as screen
// points. The scaling tests then vary the screen and check that elements stay pinned as the canvas
// scale changes. Positions are compared per axis within 1e-3, while local rectangles are compared
// exactly.
void ExpectVec2(Vec2 expected, Vec2 actual, const char* what) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f) << what;
  EXPECT_NEAR(expected.y, actual.y, 1e-3f) << what;
}

// The rectangle is measured from the element's own pivot, and the local position is that pivot
// measured from the parent's centre. Moving the pivot can therefore change both.
struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, sizeDelta, anchored;
  Rect rect;        // expected local rectangle
  Vec2 localPosition;  // expected position in the 400 x 200 parent
};

// The size is the span between the anchors plus sizeDelta, and the position is the pivot's share
// of that span plus the anchored offset. For the bottom strip the span is 400 x 0, so the size is
// 400 x 30, and the pivot sits at -100 + 5 = -95.
TEST(RectTransformLayout, AnchorsPivotAndSizeInParent) {
  const LayoutCase cases[] = {
      {"point at centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 20}, {10, 5}, {-25, -10, 50, 20}, {10, 5}},
      {"point at top-right", {1, 1}, {1, 1}, {1, 1}, {50, 20}, {-10, -10}, {-50, -20, 50, 20}, {190, 90}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {0, 0}, {-190, -90, 380, 180}, {0, 0}},
      {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {0, 5}, {-200, 0, 400, 30}, {0, -95}},
      {"pivot at own corner", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {0, 0}, {0, 0, 50, 20}, {0, 0}},
      {"left half, pivot right", {0, 0}, {0.5f, 1}, {1, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 200, 200}, {0, 0}},
  };
  for (const LayoutCase& c : cases) {
    UiWorld ui;
    RectTransform& parent = ui.Element("parent", {0, 0}, {400, 200});
    RectTransform& child = RectTransform::Of(ui.world.CreateObject("child", &parent.transform()));
    // Every setter keeps the anchored position, so the order is free.
    child.SetAnchoredPosition(c.anchored);
    child.SetAnchors(c.anchorMin, c.anchorMax);
    child.SetPivot(c.pivot);
    child.SetSizeDelta(c.sizeDelta);
    EXPECT_EQ(c.rect, child.rect()) << c.name;
    ExpectVec2(c.localPosition, XY(child.transform().LocalPosition()), c.name);
    // The anchored position was set first, so it reads back only if the three later setters left
    // it alone.
    ExpectVec2(c.anchored, child.AnchoredPosition(), c.name);
  }
}

// The anchor is the parent's top-right corner, (960 + 200, 540 + 100) = (1160, 640). The offset of
// -10 puts the pivot, here the child's own top-right, at (1150, 630), and the other corners follow
// from the 50 x 20 size. The corners run clockwise from the bottom-left, an order the later tests
// index into.
TEST(RectTransformLayout, WorldCornersFollowTheCanvasPlacement) {
  UiWorld ui;
  RectTransform& parent = ui.Element("parent", {0, 0}, {400, 200});
  RectTransform& child = ui.Element("child", {-10, -10}, {50, 20}, &parent.transform());
  child.SetAnchors({1, 1}, {1, 1});
  child.SetPivot({1, 1});
  auto corners = child.WorldCorners();
  // The parent's centre is the screen's centre (960, 540).
  ExpectVec2({1100, 610}, XY(corners[0]), "bottom-left");
  ExpectVec2({1100, 630}, XY(corners[1]), "top-left");
  ExpectVec2({1150, 630}, XY(corners[2]), "top-right");
  ExpectVec2({1150, 610}, XY(corners[3]), "bottom-right");
}

TEST(RectTransformLayout, AnchoredPositionAndWorldPositionAgree) {
  UiWorld ui;
  RectTransform& parent = ui.Element("parent", {100, 50}, {400, 200});
  parent.transform().SetLocalScale({2, 2, 1});
  RectTransform& child = ui.Element("child", {0, 0}, {40, 40}, &parent.transform());
  // Moving the anchors keeps the anchored position of zero, so the child itself moves to that
  // corner.
  child.SetAnchors({1, 0}, {1, 0});  // the parent's bottom-right corner

  // Placing the element under a screen point, as the joystick does with its
  // ring, reads back as the matching anchored position.
  child.transform().SetPosition({1000, 400, 0});
  Vec2 anchored = child.AnchoredPosition();
  // Parent centre (1060, 590), scale 2: the corner (200, -100) is at
  // (1460, 390) on screen, so the point is (-460, 10) px = (-230, 5) units.
  ExpectVec2({-230, 5}, anchored, "anchored from world");
  EXPECT_TRUE(RectangleContainsScreenPoint(child, {1000, 400}, nullptr));

  // Zero offset puts the pivot exactly on the anchor, which checks the corner worked out above
  // before the round trip.
  child.SetAnchoredPosition({0, 0});
  ExpectVec2({1460, 390}, XY(child.transform().Position()), "anchored at the corner");
  child.SetAnchoredPosition(anchored);
  ExpectVec2({1000, 400}, XY(child.transform().Position()), "round trip");
}

// The chain is three deep: inner hangs from fill, which stretches with parent. Only the parent is
// resized, and no frame is stepped before the reads, so the new layout must already be visible
// through both levels.
TEST(RectTransformLayout, ResizingAParentKeepsChildrenOnTheirAnchors) {
  UiWorld ui;
  RectTransform& parent = ui.Element("parent", {0, 0}, {400, 200});
  RectTransform& corner = ui.Element("corner", {-10, -10}, {50, 20}, &parent.transform());
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetPivot({1, 1});
  RectTransform& fill = ui.Element("fill", {0, 0}, {-20, -20}, &parent.transform());
  fill.SetAnchors({0, 0}, {1, 1});
  RectTransform& inner = ui.Element("inner", {5, 5}, {10, 10}, &fill.transform());
  inner.SetAnchors({0, 0}, {0, 0});
  inner.SetPivot({0, 0});

  parent.SetSizeDelta({600, 300});

  ExpectVec2({960 + 300 - 10, 540 + 150 - 10}, XY(corner.WorldCorners()[2]), "corner stays at top-right");
  // The new span is 600 x 300, and the -20 margins leave 580 x 280 around a centred pivot, which
  // starts at (-290, -140).
  EXPECT_EQ(Rect(-290, -140, 580, 280), fill.rect());
  ExpectVec2({960 - 290 + 5, 540 - 140 + 5}, XY(inner.WorldCorners()[0]), "grandchild follows the stretched child");
  ExpectVec2({-10, -10}, corner.AnchoredPosition(), "anchored position kept");

  // SetSize works through the anchors: the stretched child gets exactly it.
  fill.SetSize({100, 50});
  // The anchors still span 600 x 300, so an exact 100 x 50 needs a sizeDelta of (-500, -250).
  EXPECT_EQ(Vec2(100, 50), fill.rect().size());
}

// The canvas size is the screen divided by the scale. A match of 0 takes the scale from the width
// alone and 1 from the height alone, so 2560 x 1080 gives 4/3 or 1.
struct ScaleCase {
  Vec2 screen;
  Canvas::ScaleMode mode;
  float match;
  float scale;
  Vec2 canvasSize;
};

TEST(CanvasScaling, ScaleFactorAndPlacementForScreens) {
  const ScaleCase cases[] = {
      {{1920, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0, 1, {1920, 1080}},
      {{1280, 720}, Canvas::ScaleMode::ScaleWithScreenSize, 0, 2.0f / 3.0f, {1920, 1080}},
      {{2560, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 1, 1, {2560, 1080}},
      {{2560, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0, 4.0f / 3.0f, {1920, 810}},
      // Twice as wide as the reference, matched halfway: blended in log
      // space, so the square root of 2 rather than 1.5.
      {{3840, 1080}, Canvas::ScaleMode::ScaleWithScreenSize, 0.5f, 1.4142135f, {3840 / 1.4142135f, 1080 / 1.4142135f}},
      {{800, 600}, Canvas::ScaleMode::ConstantPixelSize, 0, 2, {400, 300}},
  };
  for (const ScaleCase& c : cases) {
    UiWorld ui(c.screen);
    ui.canvas->scaleMode = c.mode;
    ui.canvas->matchWidthOrHeight = c.match;
    // Set for every case, but only the ConstantPixelSize row expects it to count: 800 x 600 over 2
    // is 400 x 300.
    ui.canvas->constantScaleFactor = 2;
    ui.world.Step();
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    EXPECT_NEAR(c.scale, ui.canvas->ScaleFactor(), 1e-4f);
    ExpectVec2(c.canvasSize, ui.canvas->Size(), "canvas size");
    ExpectVec2(c.screen * 0.5f, XY(ui.canvas->transform().Position()), "canvas at the screen centre");

    RectTransform& e = ui.Element("e", {10, 20}, {30, 30});
    e.SetAnchors({0, 0}, {0, 0});
    e.SetPivot({0, 0});
    // The canvas is centred and covers the whole screen, so its bottom-left is the screen's origin
    // and only the scale remains. At 2/3 the offset (10, 20) lands near (6.67, 13.33).
    ExpectVec2(Vec2(10, 20) * c.scale, XY(e.WorldCorners()[0]), "pinned to the screen's bottom-left");
    // The opposite corner is offset plus size, (10 + 30, 20 + 30) units, before scaling.
    ExpectVec2(Vec2(40, 50) * c.scale, XY(e.WorldCorners()[2]), "sized in canvas units");
  }
}

TEST(CanvasScaling, ScreenResizeKeepsAnchoredPositions) {
  UiWorld ui;
  RectTransform& corner = ui.Element("corner", {-20, -20}, {100, 50});
  corner.SetAnchors({1, 1}, {1, 1});
  corner.SetPivot({1, 1});
  RectTransform& centre = ui.Element("centre", {0, 0}, {100, 100});

  ui.input.SetScreenSize({1280, 720});
  ui.world.Step();

  EXPECT_NEAR(2.0f / 3.0f, ui.canvas->ScaleFactor(), 1e-5f);
  ExpectVec2({-20, -20}, corner.AnchoredPosition(), "anchored kept");
  // The anchored offset stays 20 units but now covers 13.33 pixels, so the corner is near
  // (1266.67, 706.67).
  ExpectVec2({1280 - 20 * 2.0f / 3.0f, 720 - 20 * 2.0f / 3.0f}, XY(corner.WorldCorners()[2]), "still at top-right");
  ExpectVec2({640, 360}, XY(centre.transform().Position()), "still at the centre");
}

}  // namespace
