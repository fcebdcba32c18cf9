// Screen points turned into points on a rectangle's plane and inside it.
#include <gtest/gtest.h>

#include "UiFixture.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"

using namespace engine;
using namespace uitest;

namespace {

TEST(ScreenPoint, OnTheOverlayTheWorldPointIsTheScreenPoint) {
  UiWorld ui;
  RectTransform& canvasRect = *ui.canvas->GetComponent<RectTransform>();
  Vec3 world;
  ASSERT_TRUE(ScreenPointToWorldPointInRectangle(canvasRect, {123, 456}, nullptr, world));
  EXPECT_EQ(Vec3(123, 456, 0), world);
}

TEST(ScreenPoint, TiltedRectangleGivesThePointOnItsPlane) {
  UiWorld ui;
  RectTransform& r = ui.Element("tilted", {0, 0}, {200, 200});
  r.transform().SetLocalEulerAngles({0, 60, 0});
  Vec3 world;
  ASSERT_TRUE(ScreenPointToWorldPointInRectangle(r, {1000, 600}, nullptr, world));
  EXPECT_FLOAT_EQ(1000, world.x);
  EXPECT_FLOAT_EQ(600, world.y);
  Vec3 normal = r.transform().Forward();
  EXPECT_NEAR(0, glm::dot(world - r.transform().Position(), normal), 1e-2f);
  EXPECT_NE(0, world.z);  // off the screen plane: the rectangle is tilted

  // Seen edge-on there is no single point.
  r.transform().SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(ScreenPointToWorldPointInRectangle(r, {1000, 600}, nullptr, world));
}

TEST(ScreenPoint, LocalPointUndoesRotationAndScale) {
  UiWorld ui;
  RectTransform& r = ui.Element("turned", {0, 0}, {100, 50});
  r.transform().SetLocalEulerAngles({0, 0, 90});
  r.transform().SetLocalScale({2, 2, 1});
  Vec2 local;
  // 20 px right of the centre, after a quarter turn and a doubling, is
  // 10 units down the element's own y axis.
  ASSERT_TRUE(ScreenPointToLocalPointInRectangle(r, {980, 540}, nullptr, local));
  EXPECT_NEAR(0, local.x, 1e-3f);
  EXPECT_NEAR(-10, local.y, 1e-3f);
  EXPECT_TRUE(RectangleContainsScreenPoint(r, {960, 540 + 99}, nullptr));   // local x = 49.5
  EXPECT_FALSE(RectangleContainsScreenPoint(r, {960 + 51, 540}, nullptr));  // local y = -25.5
}

TEST(ScreenPoint, RectangleScaledToNothingContainsNothing) {
  UiWorld ui;
  RectTransform& r = ui.Element("hidden", {0, 0}, {100, 100});
  Vec2 local;
  r.transform().SetLocalScale({1, 1, 0});  // flat in depth only: still hit
  EXPECT_TRUE(RectangleContainsScreenPoint(r, {960, 540}, nullptr));
  r.transform().SetLocalScale({0, 0, 0});
  EXPECT_FALSE(ScreenPointToLocalPointInRectangle(r, {960, 540}, nullptr, local));
  EXPECT_FALSE(RectangleContainsScreenPoint(r, {960, 540}, nullptr));
}

TEST(ScreenPoint, ThroughACameraTheRayMeetsTheRectangleInFront) {
  UiWorld ui;
  ui.world.GetSystem<RenderSystem>().SetScreenSize(800, 600);
  Camera& cam = ui.world.CreateObject("camera").AddComponent<Camera>();
  SceneObject& board = ui.world.CreateObject("board");
  RectTransform& r = RectTransform::Of(board);
  board.transform().SetPosition({0, 0, 10});
  Vec3 world;
  ASSERT_TRUE(ScreenPointToWorldPointInRectangle(r, {400, 300}, &cam, world));
  EXPECT_NEAR(0, world.x, 1e-4f);
  EXPECT_NEAR(0, world.y, 1e-4f);
  EXPECT_NEAR(10, world.z, 1e-4f);
  // A plane behind the camera is not seen.
  board.transform().SetPosition({0, 0, -10});
  EXPECT_FALSE(ScreenPointToWorldPointInRectangle(r, {400, 300}, &cam, world));
}

}  // namespace
