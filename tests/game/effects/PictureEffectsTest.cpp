/*
 * Checks a roof that fades out once another object becomes active, and the height PixelBoy works
 * out for its low-resolution image. The roof tests build a RoofRig, activate its awaker and follow
 * the alpha frame by frame, with a second mesh on the same material to show that only the roof's
 * copy changes. The PixelBoy test needs no world, as HeightFor is a static function of three
 * numbers.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/effects/PixelBoy.hpp"
#include "game/effects/RoofFade.hpp"

namespace {

// A roof and a second mesh sharing its material, faded once `Inside` is active.
struct RoofRig {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  std::shared_ptr<engine::Material> shared;
  engine::MeshRenderer* roof = nullptr;
  engine::SceneObject* awaker = nullptr;
  RoofFade* fade = nullptr;

  explicit RoofRig(float alpha) {
    engine::World::BuildScope build(world);
    shared = engine::Material::Create({0.4f, 0.3f, 0.2f, alpha});
    auto& r = world.CreateObject("Roof");
    roof = &r.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
    world.CreateObject("Other Roof")
        .AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), shared);
    awaker = &world.CreateObject("Inside");
    awaker->SetActive(false);
    fade = &r.AddComponent<RoofFade>();
    fade->Awaker = *awaker;
    fade->render = *roof;
    // At 60 frames a second the delay is 6 frames and the fade 30.
    fade->delay = 0.1f;
    fade->duration = 0.5f;
  }
  // Asks the renderer each time, because the fade gives the roof its own material and `shared` no
  // longer shows the roof's alpha.
  float Alpha() const { return roof->material()->color.a; }
  void Run(int frames) {
    for (int i = 0; i < frames; ++i) world.Step();
  }
};

}  // namespace

TEST(RoofFade, WaitsForItsAwakerThenFadesItsOwnCopyToClear) {
  RoofRig rig(1);
  rig.Run(30);
  EXPECT_EQ(rig.Alpha(), 1.0f);
  rig.awaker->SetActive(true);
  // Two frames are fewer than the 6 of the delay, yet the fade has begun: the delay ran out during
  // the 30 frames of waiting and does not start again with the awaker.
  rig.Run(2);
  EXPECT_LT(rig.Alpha(), 1.0f);
  EXPECT_GT(rig.Alpha(), 0.0f);
  EXPECT_EQ(rig.roof->material()->color.r, 0.4f);
  rig.Run(30);
  EXPECT_EQ(rig.Alpha(), 0.0f);
  // The other mesh keeps the shared material as it was.
  EXPECT_EQ(rig.shared->color.a, 1.0f);
}

TEST(RoofFade, RunsFromOpaqueWhateverItsAlphaAndLeavesAClearRoofAlone) {
  RoofRig faint(0.3f);
  faint.awaker->SetActive(true);
  // Past the delay, into the first step: nearly opaque.
  faint.Run(8);
  EXPECT_GT(faint.Alpha(), 0.8f);
  faint.Run(40);
  EXPECT_EQ(faint.Alpha(), 0.0f);

  RoofRig clear(0);
  clear.awaker->SetActive(true);
  clear.Run(60);
  EXPECT_EQ(clear.Alpha(), 0.0f);
  EXPECT_EQ(clear.roof->material()->color.r, 0.4f);
}

TEST(PixelBoy, LowImageKeepsTheScreensProportionsRoundingHalvesToEven) {
  // The height is w * height / width: 720 * 2340 / 1080 = 1560 and 720 * 720 / 1280 = 405. A
  // screen of width 0 gives 0 instead of a division by zero.
  struct Case {
    int32_t w;
    int width, height;
    int32_t h;
  } cases[] = {
      {720, 1080, 2340, 1560},  // a tall phone
      {720, 1280, 720, 405},
      {5, 2, 1, 2},  // 2.5 goes down to 2
      {7, 2, 1, 4},  // 3.5 goes up to 4
      {720, 0, 720, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(PixelBoy::HeightFor(c.w, c.width, c.height), c.h) << c.w << " " << c.width;
}
