/*
 * Checks how a camera maps world points to the screen and back, and which camera the render system
 * picks to draw. The fixture sets the screen to 800 by 400, so the middle is (400, 200) and the
 * aspect is 2, and the expected numbers rest on that. Each test builds its cameras in a world of
 * its own, then asks the camera or the render system for results.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {
namespace {

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override { world.GetSystem<RenderSystem>().SetScreenSize(800, 400); }

  Camera& Make(Vec3 position, Quat rotation, float depth = 0) {
    auto& o = world.CreateObject("Camera");
    o.transform().SetPosition(position);
    o.transform().SetRotation(rotation);
    auto& cam = o.AddComponent<Camera>();
    cam.depth = depth;
    return cam;
  }

  World world{WorldOptions{1.0 / 60}};
};

// The world is left-handed: from above, east must land right and north up.
struct Placement {
  const char* what;
  Vec3 point;
  int side;   // -1 left of the middle, 0 on it, 1 right
  int level;  // -1 below the middle, 0 on it, 1 above
};

TEST_F(CameraTest, TopDownViewHasEastRightAndNorthUp) {
  // Looking straight down leaves no use for world up, which is parallel to the view, so north is
  // given as the up direction and becomes the top of the screen.
  Camera& cam = Make({0, 10, 0}, math::LookRotation({0, -1, 0}, {0, 0, 1}));
  const Placement cases[] = {
      {"below the camera", {0, 0, 0}, 0, 0},
      {"east", {3, 0, 0}, 1, 0},
      {"west", {-3, 0, 0}, -1, 0},
      {"north", {0, 0, 3}, 0, 1},
      {"south-east", {2, 0, -2}, 1, -1},
  };
  for (const Placement& c : cases) {
    Vec3 s = cam.WorldToScreenPoint(c.point);
    // Less than half a pixel from the middle counts as on it, so rounding can't turn a 0 into a
    // side.
    auto sign = [](float v) { return std::abs(v) < 0.5f ? 0 : (v > 0 ? 1 : -1); };
    EXPECT_EQ(sign(s.x - 400), c.side) << c.what;
    EXPECT_EQ(sign(s.y - 200), c.level) << c.what;
    // Depth is measured along the view and not straight to the point: east at (3, 0, 0) is about
    // 10.44 away from the camera but still has z = 10.
    EXPECT_NEAR(s.z, 10, 1e-4) << c.what << ": z is the distance along the view";
  }
}

TEST_F(CameraTest, LookingNorthSeesEastOnTheRightAndUpAbove) {
  Camera& cam = Make({0, 0, 0}, math::kIdentity);
  Vec3 east = cam.WorldToScreenPoint({1, 0, 5});
  Vec3 up = cam.WorldToScreenPoint({0, 1, 5});
  EXPECT_GT(east.x, 400);
  EXPECT_NEAR(east.y, 200, 1e-3);
  EXPECT_GT(up.y, 200);
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}).z, 5, 1e-5);
}

TEST_F(CameraTest, FieldOfViewAndOrthographicSizeSetTheEdgesOfTheView) {
  Camera& cam = Make({0, 0, 0}, math::kIdentity);
  cam.fieldOfView = 90;  // half-angle 45: at distance d the top edge is d up
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 4, 4}).y, 400, 1e-2);
  EXPECT_NEAR(cam.WorldToScreenPoint({8, 0, 4}).x, 800, 1e-2) << "aspect 2 widens the view";

  cam.orthographic = true;
  cam.orthographicSize = 3;
  // The size is half the height of the view, whatever the depth, so y = 3 is the top edge even at
  // distance 50. Half the width is 3 * 2 = 6, which puts x = -6 on the left edge.
  EXPECT_NEAR(cam.WorldToScreenPoint({0, 3, 50}).y, 400, 1e-2);
  EXPECT_NEAR(cam.WorldToScreenPoint({-6, 0, 1}).x, 0, 1e-2);
}

TEST_F(CameraTest, RaysThroughScreenPointsHitWhatIsDrawnThere) {
  for (bool ortho : {false, true}) {
    Camera& cam = Make({1, 6, -2}, math::LookRotation(Vec3{0.2f, -1, 0.5f}, {0, 1, 0}));
    cam.orthographic = ortho;
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{2, 0.5f, 1}, Vec3{-1.5f, 0, 2}}) {
      Vec3 s = cam.WorldToScreenPoint(p);
      Ray ray = cam.ScreenPointToRay(s);
      EXPECT_NEAR(glm::length(ray.direction), 1, 1e-5);
      Vec3 toPoint = p - ray.origin;
      // The direction has unit length, so the dot product is the distance along the ray to its
      // nearest approach to p, and what is left between the two is the miss.
      float along = glm::dot(toPoint, ray.direction);
      EXPECT_GT(along, 0) << "the point lies ahead";
      EXPECT_NEAR(glm::length(ray.GetPoint(along) - p), 0, 1e-3) << (ortho ? "ortho" : "perspective");
      EXPECT_NEAR(glm::length(cam.ScreenToWorldPoint(s) - p), 0, 1e-3);
    }
    cam.SetEnabled(false);
  }
}

TEST_F(CameraTest, PixelSizeFollowsTheScreen) {
  Camera& cam = Make({0, 0, 0}, math::kIdentity);
  EXPECT_EQ(cam.pixelWidth(), 800);
  EXPECT_EQ(cam.pixelHeight(), 400);
  world.GetSystem<RenderSystem>().SetScreenSize(1080, 2340);
  EXPECT_EQ(cam.pixelWidth(), 1080);
  EXPECT_FLOAT_EQ(cam.aspect(), 1080.0f / 2340.0f);
}

TEST_F(CameraTest, DrawingCameraIsTheEnabledOneOfHighestDepth) {
  auto& rs = world.GetSystem<RenderSystem>();
  // Without a camera the answer is null, so callers have to check it.
  EXPECT_EQ(rs.DrawingCamera(), nullptr);
  Camera& a = Make({}, math::kIdentity, 0);
  Camera& b = Make({}, math::kIdentity, 2);
  Camera& c = Make({}, math::kIdentity, 2);  // ties with b, enabled later
  EXPECT_EQ(rs.DrawingCamera(), &b);
  EXPECT_EQ(Camera::Main(), &b);
  // The leading camera is taken away in three ways, by disabling it, by switching off its object
  // and by destroying its object, so the choice falls from b to c to a to none.
  b.SetEnabled(false);
  EXPECT_EQ(rs.DrawingCamera(), &c);
  c.sceneObject().SetActive(false);
  EXPECT_EQ(rs.DrawingCamera(), &a);
  world.Destroy(a.sceneObject());
  world.Step();
  EXPECT_EQ(rs.DrawingCamera(), nullptr);
}

}  // namespace
}  // namespace engine
