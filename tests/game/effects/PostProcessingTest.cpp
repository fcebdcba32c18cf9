#include <gtest/gtest.h>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/player/ViewCamera.hpp"

namespace {

// A level's volume at saturation -15, owned by PostProcessing, at 60
// frames a second.
struct PostRig {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::PostProcessVolume* volume = nullptr;
  PostProcessing* post = nullptr;

  PostRig() {
    {
      engine::World::BuildScope build(world);
      auto& o = world.CreateObject("Post Processing");
      volume = &o.AddComponent<engine::PostProcessVolume>();
      volume->profile->colorGrading.saturation = -15;
      volume->profile->lensDistortion.intensity = 20;
      volume->profile->chromaticAberration.intensity = 0.3f;
      post = &o.AddComponent<PostProcessing>();
      post->postProcessVolume = *volume;
    }
    world.Step();
  }
  ~PostRig() { engine::Time::SetTimeScale(1); }
  float Saturation() const { return volume->profile->colorGrading.saturation; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
};

}  // namespace

TEST(PostProcessing, IsTheInstanceFromCreation) {
  PostRig rig;
  EXPECT_EQ(PostProcessing::instance, rig.post);
  EXPECT_EQ(rig.post->InitSaturation(), -15.0f);
}

TEST(PostProcessing, PauseGreysThePictureOverRealTimeAndResumeGivesItBack) {
  PostRig rig;
  // As the game manager pauses: the clock all but stops.
  engine::Time::SetTimeScale(0.0001f);
  rig.post->UpdateSeturation(true);
  // The first step runs inside the call.
  EXPECT_LT(rig.Saturation(), -15.0f);
  EXPECT_TRUE(rig.volume->holdScene);
  rig.Run(7);
  EXPECT_GT(rig.Saturation(), -100.0f);
  // A quarter of a second of frames, whatever the time scale.
  rig.Run(9);
  EXPECT_EQ(rig.Saturation(), -100.0f);

  engine::Time::SetTimeScale(1);
  rig.post->UpdateSeturation(false);
  EXPECT_FALSE(rig.volume->holdScene);
  rig.Run(16);
  EXPECT_FLOAT_EQ(rig.Saturation(), -15.0f);
}

TEST(PostProcessing, ResumeBeforeThePauseFadeEndsStillEndsOnTheStartSaturation) {
  PostRig rig;
  engine::Time::SetTimeScale(0.0001f);
  rig.post->UpdateSeturation(true);
  rig.Run(5);
  engine::Time::SetTimeScale(1);
  rig.post->UpdateSeturation(false);
  // Both fades write for a while; the one started last ends last.
  rig.Run(20);
  EXPECT_FLOAT_EQ(rig.Saturation(), -15.0f);
  rig.Run(5);
  EXPECT_FLOAT_EQ(rig.Saturation(), -15.0f);
}

TEST(PostProcessing, ViewModeSwitchesLensAndSplitWithTheViewCamera) {
  PostRig rig;
  rig.world.CreateObject("Player").AddComponent<PlayerMovement>();
  const engine::PostProcessProfile& p = *rig.volume->profile;
  auto& close = rig.world.CreateObject("Lock Camera");
  close.SetActive(false);
  close.AddComponent<ViewCamera>();
  EXPECT_TRUE(p.lensDistortion.enabled);
  EXPECT_TRUE(p.chromaticAberration.enabled);
  close.SetActive(true);
  EXPECT_FALSE(p.lensDistortion.enabled);
  EXPECT_FALSE(p.chromaticAberration.enabled);
  // The grading stays: a close-up on the pause screen is still grey.
  EXPECT_TRUE(p.colorGrading.enabled);
  close.SetActive(false);
  EXPECT_TRUE(p.lensDistortion.enabled);
  EXPECT_TRUE(p.chromaticAberration.enabled);
}
