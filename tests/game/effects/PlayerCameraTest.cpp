#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "support/TestKeysOn.hpp"

using engine::Quat;
using engine::Vec3;
namespace math = engine::math;

namespace {

// A followed object and a camera that follows it, held by a parent that it
// leaves when it starts.
struct CameraRig {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::SceneObject* target = nullptr;
  engine::SceneObject* holder = nullptr;
  engine::Camera* cam = nullptr;
  PlayerCamera* follow = nullptr;

  explicit CameraRig(float followSpeed = 1.5f) {
    engine::World::BuildScope build(world);
    target = &world.CreateObject("Player");
    target->transform().SetPosition({1, 0, 2});
    holder = &world.CreateObject("Holder");
    holder->transform().SetPosition({-3, 0, 0});
    auto& o = world.CreateObject("Main Camera", &holder->transform());
    cam = &o.AddComponent<engine::Camera>();
    follow = &o.AddComponent<PlayerCamera>();
    follow->target = target->transform();
    follow->followSpeed = followSpeed;
  }
  engine::Transform& Cam() const { return follow->transform(); }
  Vec3 Goal() const { return target->transform().Position() + follow->offsets; }
};

bool SameRotation(Quat a, Quat b, float tolerance = 1e-5f) { return std::fabs(math::Dot(a, b)) > 1 - tolerance; }

}  // namespace

TEST(PlayerCameraTest, StartsOnItsOffsetsAndLeavesItsParent) {
  CameraRig rig;
  rig.world.Step();
  EXPECT_EQ(rig.Cam().Parent(), nullptr);
  // After the first frame's follow the camera is still where the start put
  // it: on the offsets, the code's default above and behind.
  EXPECT_NEAR(glm::length(rig.Cam().Position() - Vec3(1, 4.75f, 1.25f)), 0.0f, 1e-5f);
  rig.holder->transform().SetPosition({10, 0, 10});
  rig.world.Step();
  EXPECT_NEAR(glm::length(rig.Cam().Position() - Vec3(1, 4.75f, 1.25f)), 0.0f, 1e-5f);
}

TEST(PlayerCameraTest, FollowsByFollowSpeedTimesFrameTime) {
  // followSpeed at 60 frames a second: 60 lands in one frame, 0 and less freeze.
  struct Case {
    float followSpeed;
    float fraction;
  } cases[] = {{1.5f, 1.5f / 60}, {60, 1}, {600, 1}, {0, 0}, {-30, 0}};
  for (const Case& c : cases) {
    CameraRig rig(c.followSpeed);
    rig.world.Step();
    const Vec3 from{4, 6, -1};
    const Quat turned = math::Euler(30, 45, 10);
    rig.Cam().SetPositionAndRotation(from, turned);
    rig.target->transform().SetPosition({-2, 0, 3});
    rig.world.Step();
    const Vec3 at = rig.Cam().Position();
    const Vec3 expected = from + (rig.Goal() - from) * c.fraction;
    EXPECT_NEAR(glm::length(at - expected), 0.0f, 1e-5f) << c.followSpeed;
    const Quat look = math::FromToRotation(math::kForward, rig.target->transform().Position() - at);
    if (c.fraction == 1) {
      EXPECT_EQ(at, rig.Goal()) << c.followSpeed;
      EXPECT_TRUE(SameRotation(rig.Cam().Rotation(), look)) << c.followSpeed;
    } else if (c.fraction == 0) {
      EXPECT_EQ(at, from) << c.followSpeed;
      EXPECT_TRUE(SameRotation(rig.Cam().Rotation(), turned)) << c.followSpeed;
    } else {
      // Part of the way round, towards the look from where it now stands.
      EXPECT_TRUE(SameRotation(rig.Cam().Rotation(), math::Lerp(turned, look, c.fraction))) << c.followSpeed;
    }
  }
}

TEST(PlayerCameraTest, RollsWhenLaggingSideways) {
  CameraRig rig;
  rig.world.Step();
  rig.follow->ResetCamera();
  // Looking straight along the offsets the picture is level.
  EXPECT_NEAR(rig.Cam().Right().y, 0.0f, 1e-5f);
  // The player runs east at a steady pace; the camera settles into a lag
  // behind it and looks across at it.
  for (int i = 0; i < 400; ++i) {
    rig.target->transform().Translate({0.05f, 0, 0});
    rig.world.Step();
  }
  Vec3 toTarget = math::Normalized(rig.target->transform().Position() - rig.Cam().Position());
  ASSERT_GT(toTarget.x, 0.2f);
  EXPECT_GT(glm::dot(rig.Cam().Forward(), toTarget), std::cos(1 * math::kDeg2Rad));
  // A look-at with world up would keep the right axis level; the shortest
  // arc from forward tips it.
  EXPECT_GT(std::fabs(rig.Cam().Right().y), 0.1f);
  rig.follow->ResetCamera();
  EXPECT_EQ(rig.Cam().Position(), rig.Goal());
  EXPECT_NEAR(glm::dot(rig.Cam().Forward(), math::Normalized(-rig.follow->offsets)), 1.0f, 1e-5f);
  EXPECT_NEAR(rig.Cam().Right().y, 0.0f, 1e-5f);
}

TEST(PlayerCameraTest, ResetSnapsOntoTheTargetWhateverTheRotationBefore) {
  for (Vec3 euler : {Vec3(0, 0, 0), Vec3(0, 180, 0), Vec3(-80, 30, 170)}) {
    CameraRig rig;
    rig.world.Step();
    rig.follow->offsets = {2, 3, -1};
    rig.Cam().SetPositionAndRotation({9, 9, 9}, math::Euler(euler));
    rig.follow->ResetCamera();
    EXPECT_EQ(rig.Cam().Position(), rig.Goal());
    EXPECT_NEAR(glm::dot(rig.Cam().Forward(), math::Normalized(-rig.follow->offsets)), 1.0f, 1e-5f);
  }
}

TEST(PlayerCameraTest, DKeyKicksTheViewFromTwentyFivePastSixtyBackToSixty) {
  const TestKeysOn testKeys;
  CameraRig rig;
  rig.world.Step();
  rig.world.GetSystem<engine::InputSystem>().QueueKey(engine::Key::D, true);
  rig.world.Step();
  EXPECT_EQ(rig.cam->fieldOfView, 25.0f);
  rig.world.GetSystem<engine::InputSystem>().QueueKey(engine::Key::D, false);
  std::vector<float> seen;
  for (int i = 0; i < 20; ++i) {
    rig.world.Step();
    seen.push_back(rig.cam->fieldOfView);
  }
  // Widening a frame's worth at a time over 0.2 s, up to 63, then onto 60.
  EXPECT_NEAR(seen[0], 25 + 38.0f / 12, 1e-3f);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.begin() + 12));
  EXPECT_NEAR(*std::max_element(seen.begin(), seen.end()), 63.0f, 1e-3f);
  EXPECT_EQ(seen.back(), 60.0f);
}

TEST(PlayerCameraTest, KickEndsWhereItsValuesSay) {
  struct Case {
    float from, to, duration, overdrive;
    float peak, end;
  } cases[] = {
      {25, 60, 0.2f, 3, 63, 60},
      {70, 60, 0, 3, 70, 60},       // no ramp: only the drop onto `to`
      {25, 60, -1, 3, 25, 25},      // no ramp, nothing above `to`
      {25, 60, 0.1f, -2, 58, 58},   // the ramp ends below `to`
      {25, 60, 0.1f, 0, 60, 60},
  };
  for (const Case& c : cases) {
    CameraRig rig;
    rig.world.Step();
    rig.follow->FadeOutCamera(c.from, c.to, c.duration, c.overdrive);
    EXPECT_EQ(rig.cam->fieldOfView, c.from);
    float peak = c.from;
    for (int i = 0; i < 30; ++i) {
      rig.world.Step();
      peak = std::max(peak, rig.cam->fieldOfView);
    }
    EXPECT_NEAR(peak, c.peak, 1e-3f) << c.from << " " << c.duration << " " << c.overdrive;
    EXPECT_NEAR(rig.cam->fieldOfView, c.end, 1e-3f) << c.from << " " << c.duration << " " << c.overdrive;
  }
}

TEST(PlayerCameraTest, KickWaitsItsDelayBeforeWidening) {
  CameraRig rig;
  rig.world.Step();
  rig.follow->fadeOutDelay = 0.5f;
  rig.follow->FadeOutCamera(25, 60, 0.2f, 3);
  rig.world.RunFrames(25);
  EXPECT_EQ(rig.cam->fieldOfView, 25.0f);
  rig.world.RunFrames(10);
  EXPECT_GT(rig.cam->fieldOfView, 25.0f);
  rig.world.RunFrames(20);
  EXPECT_EQ(rig.cam->fieldOfView, 60.0f);
}
