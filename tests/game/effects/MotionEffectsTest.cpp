/*
 * Checks the effects that move things in steps: trembling, turning to an angle, and two ways of
 * making smooth animation look like stop motion. Most tests build objects inside a BuildScope,
 * step the world a counted number of frames at 60 a second, and compare transforms with values
 * worked out from delays and durations. The fake stop motion is driven by direct FixedUpdate calls
 * instead. The random generator and the time scale are shared by the whole program, so Rig seeds
 * the one and restores the other.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "engine/animation/Animator.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/StopMotion.hpp"
#include "game/effects/Tremble.hpp"
#include "game/effects/TransformRotate.hpp"

using engine::Vec3;

namespace {

struct Rig {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  Rig() { engine::Random::Shared().Seed(5); }
  // One test slows time almost to a halt. Without this reset the slow scale would carry over into
  // the tests after it, even when an assertion ends that test early.
  ~Rig() { engine::Time::SetTimeScale(1); }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
};

}  // namespace

TEST(TransformTremble, JumpsAroundItsStartInItsPlaneOncePerFrameWithNoDelay) {
  Rig rig;
  TransformTremble* tremble = nullptr;
  engine::SceneObject* target = nullptr;
  {
    // Inside the scope the fields can be filled in after AddComponent and still be in place when
    // the component starts.
    engine::World::BuildScope build(rig.world);
    target = &rig.world.CreateObject("Face");
    target->transform().SetLocalPosition({1, 2, 3});
    tremble = &target->AddComponent<TransformTremble>();
    tremble->tform = target->transform();
    tremble->amount = {-0.05f, 0.05f};
    tremble->delay = {0, 0};
  }
  std::set<float> xs;
  for (int i = 0; i < 30; ++i) {
    rig.world.Step();
    const Vec3 p = target->transform().LocalPosition();
    // The bound is taken from the start position, not from the last one: offsets that added up
    // over 30 frames would wander out of the 0.05 range.
    EXPECT_LE(std::fabs(p.x - 1), 0.05f + 1e-6f);
    EXPECT_LE(std::fabs(p.y - 2), 0.05f + 1e-6f);
    EXPECT_EQ(p.z, 3.0f);
    xs.insert(p.x);
  }
  EXPECT_EQ(tremble->InitPos(), Vec3(1, 2, 3));
  // A new offset every frame (30 equal draws would be a broken generator).
  EXPECT_GT(xs.size(), 25u);
}

TEST(Trembles, OnlyTheInterfaceOneKeepsShakingWhilePaused) {
  Rig rig;
  engine::SceneObject* object = nullptr;
  engine::RectTransform* rect = nullptr;
  {
    engine::World::BuildScope build(rig.world);
    object = &rig.world.CreateObject("Prop");
    auto& t = object->AddComponent<TransformTremble>();
    t.tform = object->transform();
    t.amount = {-1, 1};
    t.delay = {0.05f, 0.05f};
    auto& label = rig.world.CreateObject("Title");
    rect = &engine::RectTransform::Of(label);
    rect->SetAnchoredPosition({100, 50});
    auto& r = label.AddComponent<RectTremble>();
    r.rect = *rect;
    r.amount = {-4, 4};
    r.delay = {0.05f, 0.05f};
  }
  rig.Run(2);
  // At this scale 60 frames add up to only 0.0001 s of game time, far short of the prop's 0.05 s
  // wait, so the prop cannot jump again. The title has the same wait but must count it in unscaled
  // time.
  engine::Time::SetTimeScale(0.0001f);
  rig.Run(1);
  const Vec3 propAt = object->transform().LocalPosition();
  // Counts the different places the title was seen at. A 0.05 s wait is three frames, or four if
  // rounding leaves it just short, so 60 frames give between 15 and 20 jumps.
  std::set<float> rectXs;
  for (int i = 0; i < 60; ++i) {
    rig.world.Step();
    EXPECT_EQ(object->transform().LocalPosition(), propAt);
    const engine::Vec2 p = rect->AnchoredPosition();
    EXPECT_LE(std::fabs(p.x - 100), 4.0f + 1e-4f);
    EXPECT_LE(std::fabs(p.y - 50), 4.0f + 1e-4f);
    rectXs.insert(p.x);
  }
  // One second of real time at a jump every 0.05 s.
  EXPECT_GE(rectXs.size(), 15u);
}

TEST(TransformRotate, TurnsToTheAngleFromWhereTheLastTurnEnded) {
  Rig rig;
  TransformRotate* rotate = nullptr;
  engine::SceneObject* wheel = nullptr;
  {
    engine::World::BuildScope build(rig.world);
    wheel = &rig.world.CreateObject("Wheel");
    rotate = &wheel->AddComponent<TransformRotate>();
    rotate->target = wheel->transform();
    rotate->autoRun = true;
  }
  // The defaults: 0 to 360 about z in half a second.
  rig.Run(15);
  EXPECT_GT(rotate->Angle(), 90.0f);
  EXPECT_LT(rotate->Angle(), 360.0f);
  // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
  // -1; its absolute value covers both.
  EXPECT_TRUE(engine::math::Approximately(
      std::fabs(engine::math::Dot(wheel->transform().LocalRotation(), engine::math::Euler(0, 0, rotate->Angle()))),
      1.0f));
  // Together with the first 15 this makes 35 frames, past the 30 that half a second takes.
  rig.Run(20);
  EXPECT_EQ(rotate->Angle(), 360.0f);

  // The same again finds the angle already there and does nothing.
  wheel->transform().SetLocalRotation(engine::math::Euler(10, 0, 0));
  rotate->Rotate();
  rig.Run(5);
  EXPECT_TRUE(engine::math::Approximately(
      std::fabs(engine::math::Dot(wheel->transform().LocalRotation(), engine::math::Euler(10, 0, 0))), 1.0f));

  struct Case {
    float amount, duration;
    int halfwayFrames;  // frames after which the angle lies between start and amount (0: none)
    int frames;
  } cases[] = {{90, 1, 30, 70}, {45, 0, 0, 1}, {200, -1, 0, 1}};
  // The cases are a chain, each starting where the last one ended: 360 down to 90, 90 to 45, then
  // 45 up to 200. Reordering them changes the starts. A duration of zero or less has to arrive
  // within one frame.
  for (const Case& c : cases) {
    const float start = rotate->Angle();
    rotate->Rotate(c.amount, c.duration);
    if (c.halfwayFrames > 0) {
      rig.Run(c.halfwayFrames);
      // Minimum and maximum make the check work in both directions, as the first case turns
      // backwards from 360 to 90.
      EXPECT_LT(std::min(start, c.amount), rotate->Angle()) << c.amount;
      EXPECT_GT(std::max(start, c.amount), rotate->Angle()) << c.amount;
    }
    rig.Run(c.frames);
    EXPECT_EQ(rotate->Angle(), c.amount) << c.amount;
  }
}

TEST(FakeStopMotion, LetsTheAnimationMoveOnOneStepPerFrameOfItsRate) {
  // At 8 frames a second a pose lasts 0.125 s, or 6.25 physics steps. The moves fall on the first
  // step at or after each multiple: 6.25 gives 7, 12.5 gives 13 and 18.75 gives 19. Dropping the
  // remainder at each move would give 14 for the second. At 60 a pose is shorter than one step, so
  // every step moves, and at 0 none does.
  struct Case {
    int32_t fps;
    std::vector<int> movingSteps;  // 1-based physics steps of 0.02 s at speed 60 / fps
  } cases[] = {{8, {7, 13, 19}}, {0, {}}, {60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}}};
  for (const Case& c : cases) {
    engine::World world{engine::WorldOptions{1.0 / 60}};
    auto& o = world.CreateObject("Figure");
    auto& animator = o.AddComponent<engine::Animator>();
    auto& stop = o.AddComponent<FakeStopMotion>();
    stop.animator = animator;
    stop.FPS = c.fps;
    std::vector<int> moving;
    for (int step = 1; step <= 20; ++step) {
      // Called by hand with no world step, so the count of physics steps is exact and does not
      // depend on the frame rate.
      stop.FixedUpdate();
      if (animator.speed != 0) {
        EXPECT_FLOAT_EQ(animator.speed, 60.0f / static_cast<float>(c.fps));
        moving.push_back(step);
      }
    }
    EXPECT_EQ(moving, c.movingSteps) << c.fps;
  }
}

namespace {

// The "animation": every frame puts the bones where frame N has them.
struct Animate : engine::Component {
  engine::Ref<engine::Transform> root, hand;
  void Update() override {
    // Using the frame number as the pose makes every frame's pose different and lets the test tell
    // which frame is on show.
    const auto f = static_cast<float>(engine::Time::FrameCount());
    root->SetLocalPosition({f, 0, 0});
    hand->SetLocalRotation(engine::math::Euler(0, f, 0));
  }
};

// What is drawn: the bones after every late update of the frame.
struct Probe : engine::Component {
  engine::Ref<engine::Transform> root;
  std::vector<float> drawn;
  void LateUpdate() override { drawn.push_back(root->LocalPosition().x); }
};

}  // namespace

TEST(StopMotion, ShowsAPoseForItsFramesAndGivesTheTruePoseBackAfterDrawing) {
  Rig rig;
  engine::SceneObject* root = nullptr;
  engine::SceneObject* hand = nullptr;
  Probe* probe = nullptr;
  StopMotion* stop = nullptr;
  {
    engine::World::BuildScope build(rig.world);
    auto& figure = rig.world.CreateObject("Figure");
    root = &rig.world.CreateObject("Root Bone", &figure.transform());
    hand = &rig.world.CreateObject("Hand", &root->transform());
    auto& animate = figure.AddComponent<Animate>();
    animate.root = root->transform();
    animate.hand = hand->transform();
    stop = &figure.AddComponent<StopMotion>();
    stop->RootBone = root->transform();
    stop->StoppedFrameCount = 3;
    // Added after StopMotion, because its LateUpdate has to read the bones once the held pose has
    // been put on them.
    probe = &figure.AddComponent<Probe>();
    probe->root = root->transform();
  }
  rig.Run(9);
  ASSERT_EQ(probe->drawn.size(), 9u);
  // Each pose is shown for three frames.
  const float f0 = probe->drawn[0];
  // The first frame's number is read, not assumed. Nine frames at three per pose show only f0, f0
  // + 3 and f0 + 6; the poses in between are never drawn.
  const std::vector<float> expected{f0, f0, f0, f0 + 3, f0 + 3, f0 + 3, f0 + 6, f0 + 6, f0 + 6};
  EXPECT_EQ(probe->drawn, expected);
  // Between frames the bones are where the animation put them, the child too.
  const auto now = static_cast<float>(engine::Time::FrameCount());
  // The last frame drawn showed a pose two frames old, so finding the current one here means that
  // the held pose was taken off again after drawing.
  EXPECT_EQ(root->transform().LocalPosition().x, now);
  EXPECT_TRUE(engine::math::Approximately(
      std::fabs(engine::math::Dot(hand->transform().LocalRotation(), engine::math::Euler(0, now, 0))), 1.0f));

  // Disabled, the animation shows as it is.
  stop->SetEnabled(false);
  probe->drawn.clear();
  rig.Run(3);
  EXPECT_EQ(probe->drawn, (std::vector<float>{now + 1, now + 2, now + 3}));
}
