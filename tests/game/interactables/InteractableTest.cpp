// How an interactable registers with the player it notices, and how the
// player's interaction reaches it.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/LayerMask.hpp"
#include "game/interactables/Interactable.hpp"
#include "game/player/PlayerRig.hpp"

using engine::Vec3;

namespace {

// The smallest interactable: the shared pattern and a count of its uses.
class Probe : public Interactable {
 public:
  int uses = 0;
  int stays = 0;
  bool lastIsPlayer = false;
  void Intreract(bool isPlayer) override {
    ++uses;
    lastIsPlayer = isPlayer;
  }
  // Counts only the physics steps in which NoticePlayer accepts the collider, so a rise in stays
  // means that the player itself was noticed.
  void OnTriggerStay(engine::Collider& other) override {
    if (NoticePlayer(other)) ++stays;
  }
  // The check comes first because another collider leaving the volume must not clear the player.
  void OnTriggerExit(engine::Collider& other) override {
    if (IsPlayer(other)) ForgetPlayer();
  }
  PlayerMovement* Player() const { return player.Get(); }
  using Interactable::AngleFromForward;
};

struct Fixture {
  // Declared before the rig, whose initialiser builds into this world.
  engine::World world{engine::WorldOptions{1.0 / 60}};
  // The player starts at x = 5, far outside the probe's box, which is 1 wide around the origin and
  // so ends at x = 0.5.
  PlayerRig rig = PlayerRig::Build(world, {5, 0, 0});
  Probe* probe = nullptr;
  Fixture() {
    engine::World::BuildScope build(world);
    auto& o = world.CreateObject("Probe");
    o.SetLayer(engine::kIgnoreRaycastLayer);
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 2, 1};
    probe = &o.AddComponent<Probe>();
  }
};

}  // namespace

TEST(InteractableTest, ThePlayerInTheVolumeIsRegisteredFromTheFirstStepAndClearedOnLeaving) {
  Fixture f;
  PlayerMovement& p = *f.rig.player;
  f.world.Step();
  EXPECT_TRUE(p.InteractableObject.IsEmpty());

  p.GetTransform().SetPosition({0, 0, 0});
  f.world.Step();  // one physics step (0.02) is due in this frame or the next
  // Two frames last about 0.033 s, longer than one physics step, so at least one step has run
  // after this; a single frame of about 0.017 s can pass without one.
  f.world.Step();
  ASSERT_EQ(p.InteractableObject.Get(), f.probe);
  EXPECT_EQ(f.probe->Player(), &p);
  EXPECT_GE(f.probe->stays, 1);

  p.Interact();
  EXPECT_EQ(f.probe->uses, 1);
  EXPECT_TRUE(f.probe->lastIsPlayer);

  p.GetTransform().SetPosition({5, 0, 0});
  // Three frames are 0.05 s, enough for at least two physics steps, so the move out of the volume
  // is noticed.
  f.world.RunFrames(3);
  EXPECT_TRUE(p.InteractableObject.IsEmpty());
  EXPECT_EQ(f.probe->Player(), nullptr);
  p.Interact();  // nothing registered: nothing used
  EXPECT_EQ(f.probe->uses, 1);
}

TEST(InteractableTest, AHiddenPlayerPushingTheJoystickUsesItsInteractable) {
  Fixture f;
  PlayerMovement& p = *f.rig.player;
  p.GetTransform().SetPosition({0, 0, 0});
  f.world.RunFrames(3);
  ASSERT_EQ(p.InteractableObject.Get(), f.probe);
  // Hidden and without control, the player cannot walk on a push, so the joystick is left to act
  // as a use of the registered object.
  p.IsHidden = true;
  p.canControl = false;
  f.rig.Push({0.1f, 0});  // not past 0.1
  f.world.RunFrames(2);
  EXPECT_EQ(f.probe->uses, 0);
  f.rig.Push({0.5f, 0});
  f.world.Step();
  EXPECT_EQ(f.probe->uses, 1);
  EXPECT_TRUE(f.probe->lastIsPlayer);
}

TEST(InteractableTest, AngleFromForwardFollowsTheObjectsTurnAndIsZeroForNoDirection) {
  Fixture f;
  f.probe->transform().SetRotation(engine::math::Euler(0, 90, 0));  // forward +x
  EXPECT_NEAR(f.probe->AngleFromForward({1, 0, 0}), 0, 1e-3);
  EXPECT_NEAR(f.probe->AngleFromForward({0, 0, 1}), 90, 1e-3);
  EXPECT_NEAR(f.probe->AngleFromForward({-2, 0, 0}), 180, 1e-3);
  // A zero vector cannot be normalised; the answer must be exactly 0 rather than NaN.
  EXPECT_EQ(f.probe->AngleFromForward({0, 0, 0}), 0);
}

TEST(InteractableTest, LeavingOneOfTwoOverlappingVolumesLeavesThePlayerAtTheOther) {
  Fixture f;
  Probe* second = nullptr;
  {
    engine::World::BuildScope build(f.world);
    auto& o = f.world.CreateObject("Second");
    o.SetLayer(engine::kIgnoreRaycastLayer);
    // This box covers x from 0.3 to 1.3 and the first one from -0.5 to 0.5, so x = 0.4 lies in
    // both, -0.3 only in the first and 1.1 only in the second.
    o.transform().SetPosition({0.8f, 0, 0});
    auto& box = o.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    box.size = {1, 2, 1};
    second = &o.AddComponent<Probe>();
  }
  PlayerMovement& p = *f.rig.player;
  struct Case {
    const char* what;
    Vec3 first, overlap, last;  // where the player stands in turn
    Probe* at;                  // the one whose volume holds the player last
  } cases[] = {
      {"from the first into the second", {-0.3f, 0, 0}, {0.4f, 0, 0}, {1.1f, 0, 0}, second},
      {"from the second back into the first", {1.1f, 0, 0}, {0.4f, 0, 0}, {-0.3f, 0, 0}, f.probe},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Vec3& at : {c.first, c.overlap, c.last}) {
      p.GetTransform().SetPosition(at);
      f.world.RunFrames(3);
    }
    // Going from 0.4 to 1.1, for example, ends the stay in the first volume while the second still
    // holds the player. The exit from the first must not leave the player unregistered, or the
    // Interact below would reach nothing.
    EXPECT_EQ(p.InteractableObject.Get(), c.at);
    p.Interact();
    EXPECT_EQ(c.at->uses, 1);
    c.at->uses = 0;
  }
}
