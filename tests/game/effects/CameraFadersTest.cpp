#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/effects/CameraFaders.hpp"

namespace {

// A camera with a field-of-view fader on it: ramps from 30 to 60 over 0.1 s
// after 0.05 s, at 60 frames a second.
struct FovRig {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::Camera* cam = nullptr;
  CameraFOVFader* fader = nullptr;

  explicit FovRig(float start = 30, float target = 60) {
    engine::World::BuildScope build(world);
    auto& o = world.CreateObject("Camera");
    cam = &o.AddComponent<engine::Camera>();
    cam->fieldOfView = 75;
    fader = &o.AddComponent<CameraFOVFader>();
    fader->cam = *cam;
    fader->startFOV = start;
    fader->targetFOV = target;
    fader->startDelay = 0.05f;
    fader->transitionDuration = 0.1f;
  }
  std::vector<float> Run(int frames) {
    std::vector<float> seen;
    for (int i = 0; i < frames; ++i) {
      world.Step();
      seen.push_back(cam->fieldOfView);
    }
    return seen;
  }
};

}  // namespace

TEST(CameraFaders, EnableRampsFromStartToTargetAfterTheDelayAndEnds) {
  FovRig rig;
  EXPECT_EQ(rig.cam->fieldOfView, 30.0f);
  std::vector<float> seen = rig.Run(14);
  // Held through the delay, then rising every frame to exactly the target.
  EXPECT_EQ(seen[0], 30.0f);
  EXPECT_EQ(seen[1], 30.0f);
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
  const auto mid = std::find_if(seen.begin(), seen.end(), [](float v) { return v > 30 && v < 60; });
  EXPECT_NE(mid, seen.end());
  EXPECT_EQ(seen.back(), 60.0f);
  // The routine is over: nothing writes the view any more.
  rig.cam->fieldOfView = 10;
  rig.Run(3);
  EXPECT_EQ(rig.cam->fieldOfView, 10.0f);
}

TEST(CameraFaders, DisableMidRampCutsItShortAndRestoresTheStart) {
  FovRig rig;
  rig.fader->FadeFOV(80, 100, 0, 1);
  std::vector<float> seen = rig.Run(6);
  ASSERT_GT(seen.back(), 30.0f);
  rig.fader->SetEnabled(false);
  // The designer's start value, not the 80 of the extra fade.
  EXPECT_EQ(rig.cam->fieldOfView, 30.0f);
  rig.Run(30);
  EXPECT_EQ(rig.cam->fieldOfView, 30.0f);
  // Enabled again it ramps again, from the start.
  rig.fader->SetEnabled(true);
  EXPECT_EQ(rig.cam->fieldOfView, 30.0f);
  rig.Run(14);
  EXPECT_EQ(rig.cam->fieldOfView, 60.0f);
}

TEST(CameraFaders, FadeCallsEndOnTheirTargetOrWriteNothingMore) {
  struct Case {
    float from, to, delay, duration;
    int frames;     // frames stepped after the call
    float expected;  // the view then
    bool ended;     // no routine writes after that
  } cases[] = {
      {40, 40, 0, 1, 1, 40, true},       // from = to: ends at once after the delay
      // No length: the target on the first step, and the end on the next.
      {10, 50, 0, 0, 2, 50, true},
      {10, 50, 0, -1, 2, 50, true},
      {10, 50, 0.5f, 0.2f, 20, 10, false},  // still in its delay
      {10, 50, 0, 0.2f, 14, 50, true},
  };
  for (const Case& c : cases) {
    // A fader whose own ramp is over at once (start = target).
    FovRig rig(20, 20);
    rig.Run(5);
    rig.fader->FadeFOV(c.from, c.to, c.delay, c.duration);
    EXPECT_EQ(rig.cam->fieldOfView, c.from);
    rig.Run(c.frames);
    EXPECT_FLOAT_EQ(rig.cam->fieldOfView, c.expected) << c.from << " " << c.to << " " << c.duration;
    rig.cam->fieldOfView = -1;
    rig.Run(40);
    EXPECT_EQ(rig.cam->fieldOfView == -1, c.ended) << c.from << " " << c.to << " " << c.duration;
  }
}

TEST(CameraFaders, SizeFaderRampsTheOrthographicSizeOnly) {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::Camera* cam = nullptr;
  CameraSizeFader* fader = nullptr;
  {
    engine::World::BuildScope build(world);
    auto& o = world.CreateObject("Camera");
    cam = &o.AddComponent<engine::Camera>();
    cam->orthographic = true;
    fader = &o.AddComponent<CameraSizeFader>();
    fader->cam = *cam;
    fader->startSize = 2;
    fader->targetSize = 6;
    fader->transitionDuration = 0.5f;
  }
  EXPECT_EQ(cam->orthographicSize, 2.0f);
  for (int i = 0; i < 15; ++i) world.Step();
  EXPECT_GT(cam->orthographicSize, 2.0f);
  EXPECT_LT(cam->orthographicSize, 6.0f);
  fader->SetEnabled(false);
  EXPECT_EQ(cam->orthographicSize, 2.0f);
  fader->SetEnabled(true);
  for (int i = 0; i < 40; ++i) world.Step();
  EXPECT_EQ(cam->orthographicSize, 6.0f);
  EXPECT_EQ(cam->fieldOfView, 60.0f);
}
