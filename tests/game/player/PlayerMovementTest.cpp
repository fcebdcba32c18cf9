/*
 * Checks how the player walks, turns, hides, respawns, finds the floor below and reaches the exit,
 * in a small world that a test builds for itself. Input goes in through the rig's joystick or by
 * setting the player's fields; the world is then stepped and the outcome read from the position,
 * the animator parameters and the level manager's objects. The tests run at least one frame before
 * they act, so a change meets a player that is already running. Some queries follow a change with
 * no frame between, so gravity and movement cannot alter the setup.
 */
#include <gtest/gtest.h>

#include <memory>

#include "PlayerRig.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/art/Layers.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

// A level reduced to what the player touches: the level manager with its
// screens, one cell of floor with a room, and the player standing on it.
class PlayerLevel {
 public:
  // The start height of 0.02 equals the controller's skin width in PlayerRig, so the capsule,
  // whose bottom is at the player's origin, begins just clear of the floor at 0.
  explicit PlayerLevel(double frameTime = 1.0 / 60, Vec3 playerAt = {0, 0.02f, 0})
      : world(std::make_unique<engine::World>(engine::WorldOptions{frameTime})) {
    engine::World& w = *world;
    engine::World::BuildScope build(w);
    auto& gmObject = w.CreateObject("Game Manager");
    gm = &gmObject.AddComponent<GameManager>();
    gm->groundLayer = engine::LayerToMask(layers::Ground);
    gm->HUD = w.CreateObject("HUD").AddComponent<engine::CanvasGroup>();
    gm->enemy = w.CreateObject("Enemy");
    // The loop walks over the addresses of the fields, so that each gets an object of its own.
    // They start inactive because the exit test looks for some of them turning active.
    for (auto* screen : {&gm->endGameScreen, &gm->fallCamera, &gm->jumpScare, &gm->jumpScareFinal}) {
      auto& o = w.CreateObject("screen");
      o.SetActive(false);
      *screen = o;
    }
    room = &w.CreateObject("Room").AddComponent<MazeRoom>();
    auto& cellObject = w.CreateObject("Cell");
    cell = &cellObject.AddComponent<MazeCell>();
    cell->room = *room;
    // The collider sits on a child of the cell's object, so finding the cell from the ground hit
    // means going from the floor up to its parent.
    floor = &Floor(w, "Floor", &cellObject.transform(), 0);
    rig = PlayerRig::Build(w, playerAt);
    gm->player = *rig.player;
  }

  // A slab of ground whose top lies at `top`.
  static engine::SceneObject& Floor(engine::World& w, const char* name, engine::Transform* parent, float top) {
    auto& o = w.CreateObject(name, parent);
    o.SetLayer(layers::Ground);
    // The position is the slab's centre, half its 0.1 thickness below the top: a top of 0.5 gives
    // a centre of 0.45.
    o.transform().SetPosition({0, top - 0.05f, 0});
    o.AddComponent<engine::BoxCollider>().size = {8, 0.1f, 8};
    return o;
  }

  void Step(int frames = 1) { world->RunFrames(frames); }

  // The plain pointers below and those in the rig refer to objects living in this world, so they
  // must not be used after the PlayerLevel is gone.
  std::unique_ptr<engine::World> world;
  GameManager* gm = nullptr;
  MazeRoom* room = nullptr;
  MazeCell* cell = nullptr;
  engine::SceneObject* floor = nullptr;
  PlayerRig rig;
};

// Heading in degrees, from -180 to 180: 0 faces +z (north) and 90 faces +x (east).
float Yaw(const engine::Transform& t) {
  Vec3 f = t.Forward();
  return std::atan2(f.x, f.z) * engine::math::kRad2Deg;
}

}  // namespace

TEST(PlayerMovementTest, MovementClosesTheGapByAccelerationTimesFrameTime) {
  // Each frame closes the fraction min(1, 10 dt) of the gap to the input.
  struct Case {
    // At 1/60 s the push reaches 1/6 and the release leaves 1/6 x 5/6, about 0.139. At 0.2 s the
    // product is 2, and the cap at 1 keeps the speed from overshooting the input.
    double dt;
    float fraction;
  } cases[] = {{1.0 / 60, 1.0f / 6}, {0.1, 1.0f}, {0.2, 1.0f}};
  for (const Case& c : cases) {
    PlayerLevel level(c.dt);
    level.Step();
    PlayerRig& rig = level.rig;
    rig.Push({1, 0});
    level.Step();
    EXPECT_NEAR(rig.player->SpeedFactor(), c.fraction, 1e-5f) << "push, dt " << c.dt;
    float pushed = rig.player->SpeedFactor();
    rig.Release();
    level.Step();
    EXPECT_NEAR(rig.player->SpeedFactor(), pushed * (1 - c.fraction), 1e-5f) << "release, dt " << c.dt;
  }
}

TEST(PlayerMovementTest, JoystickUpWalksNorthAndRightWalksEast) {
  struct Case {
    Vec2 input;
    Vec3 way;
  } cases[] = {{{0, 1}, {0, 0, 1}}, {{1, 0}, {1, 0, 0}}, {{-1, 0}, {-1, 0, 0}}};
  for (const Case& c : cases) {
    PlayerLevel level;
    level.Step(10);  // settle on the floor
    PlayerRig& rig = level.rig;
    Vec3 start = rig.player->Position();
    rig.Push(c.input);
    level.Step(60);
    Vec3 moved = rig.player->Position() - start;
    // Near full speed for most of the second: 4 units per second.
    EXPECT_GT(glm::dot(moved, c.way), 3.0f);
    // What is left after removing the part along the expected way covers sideways drift and
    // height, so a rise or sink off the settled floor fails here too.
    EXPECT_NEAR(glm::length(moved - c.way * glm::dot(moved, c.way)), 0.0f, 1e-3f);
    EXPECT_NEAR(rig.animator->GetFloat("move_speed"), 1.0f, 1e-3f);
    EXPECT_TRUE(rig.animator->GetBool("isJoyPressed"));
    EXPECT_TRUE(rig.controller->isGrounded());
  }
}

TEST(PlayerMovementTest, AnimationSpeedNeverDropsBelowSixTenths) {
  PlayerLevel level;
  level.Step(3);
  EXPECT_FLOAT_EQ(level.rig.animator->GetFloat("animation_speed"), 0.6f);
  EXPECT_FLOAT_EQ(level.rig.animator->GetFloat("move_speed"), 0.0f);
  level.rig.Push({0, 1});
  level.Step(60);
  EXPECT_NEAR(level.rig.animator->GetFloat("animation_speed"), 1.0f, 1e-3f);
}

TEST(PlayerMovementTest, TurnsTowardsTheInputAndKeepsFacingWithoutIt) {
  PlayerLevel level;
  level.Step();
  PlayerRig& rig = level.rig;
  rig.Push({1, 0});
  level.Step();
  // One frame turns a twelfth of the way (turnSpeed 5 at 60 frames a second).
  EXPECT_GT(Yaw(rig.player->GetTransform()), 0.5f);
  // A twelfth of 90 is 7.5 degrees, which the bounds of 0.5 and 15 bracket loosely.
  EXPECT_LT(Yaw(rig.player->GetTransform()), 90.0f / 6);
  level.Step(90);
  EXPECT_NEAR(Yaw(rig.player->GetTransform()), 90.0f, 0.5f);

  // Released, or pushed by a trace of 1e-5 or less: the facing stays put,
  // while the trace still feeds the movement.
  rig.Release();
  level.Step(30);
  // Compared exactly further down, so even a tiny turn caused by a trace would show.
  engine::Quat facing = rig.player->GetTransform().Rotation();
  for (float trace : {0.0f, 0.5e-5f, 1e-5f * 0.999f}) {
    rig.Push({0, trace});
    level.Step(5);
    EXPECT_EQ(rig.player->GetTransform().Rotation(), facing) << trace;
  }
  EXPECT_GT(rig.player->SpeedFactor(), 0.0f);
  // Just above the cut-off the input counts in full and turns the body.
  rig.Push({0, 2e-5f});
  level.Step();
  // The input now points north, so one frame takes about 7.5 degrees off a heading near 90.
  EXPECT_LT(Yaw(rig.player->GetTransform()), 89.0f);
}

TEST(PlayerMovementTest, WithoutControlTheParametersKeepTheirLastValues) {
  PlayerLevel level;
  level.Step();
  PlayerRig& rig = level.rig;
  rig.Push({0, 1});
  level.Step(20);
  float speed = rig.animator->GetFloat("move_speed");
  Vec3 at = rig.player->Position();
  rig.player->canControl = false;
  rig.Release();
  level.Step(20);
  // The stick is already released, yet speed and pressed flag still show the push: without control
  // they are not refreshed. The position check below shows that the body does not coast on that
  // speed.
  EXPECT_EQ(rig.animator->GetFloat("move_speed"), speed);
  EXPECT_TRUE(rig.animator->GetBool("isJoyPressed"));
  EXPECT_NEAR(rig.player->Position().z, at.z, 1e-4f);
}

TEST(PlayerMovementTest, AHiddenPlayerLeavesOnlyForAPushBeyondATenth) {
  PlayerLevel level;
  level.Step();
  PlayerRig& rig = level.rig;
  rig.player->IsHidden = true;
  rig.player->canControl = false;
  struct Case {
    Vec2 knob;  // canvas units, dragRadius 32
    bool leaves;
  } cases[] = {{{3.2f, 0}, false}, {{0, -3.2f}, false}, {{3.3f, 0}, true}, {{0, 32}, true}};
  for (const Case& c : cases) {
    // Push multiplies by the radius again, so the knob lands on the listed units. 3.2 / 32 is
    // exactly the tenth and does not count; 3.3 / 32, about 0.103, does.
    rig.Push(c.knob / rig.pad->dragRadius);
    EXPECT_EQ(rig.player->WantsToLeaveHiding(), c.leaves) << c.knob.x << ", " << c.knob.y;
  }
  // The joystick reset under a held finger: no input until the next press.
  rig.pad->ResetJoystick();
  // Moved directly, because Push would press the joystick again and make the deflection count as
  // input.
  rig.pad->stick->SetAnchoredPosition({32, 0});
  EXPECT_FALSE(rig.player->WantsToLeaveHiding());
  rig.player->IsHidden = false;
  rig.Push({1, 0});
  EXPECT_FALSE(rig.player->WantsToLeaveHiding());
}

TEST(PlayerMovementTest, ResetPlayerRaisesTheRespawnEventLast) {
  PlayerLevel level;
  level.Step();
  PlayerRig& rig = level.rig;
  PlayerMovement& p = *rig.player;
  p.canControl = false;
  p.IsHidden = true;
  p.IsCatched = true;
  p.HideVisual(true);
  // Put far from the player so that the listener can tell the camera was brought back within
  // ResetPlayer itself, as no frame runs in between.
  rig.camera->transform().SetPositionAndRotation({5, 1, 5}, engine::math::Euler(0, 90, 0));

  int calls = 0;
  std::vector<int> order;
  p.onPlayerRespawn.AddListener([&] {
    ++calls;
    // Everything is back in place by the time a subscriber hears of it.
    EXPECT_TRUE(p.canControl);
    EXPECT_FALSE(p.IsHidden);
    EXPECT_FALSE(p.IsCatched);
    EXPECT_TRUE(p.InteractableObject.IsEmpty());
    EXPECT_TRUE(rig.visual->ActiveSelf());
    Vec3 cam = rig.camera->transform().Position();
    EXPECT_NEAR(glm::length(cam - (p.Position() + rig.camera->offsets)), 0.0f, 1e-5f);
    order.push_back(1);
  });
  p.onPlayerRespawn.AddListener([&] { order.push_back(2); });
  p.ResetPlayer();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  // With no subscribers left nothing is called.
  p.onPlayerRespawn.RemoveAllListeners();
  p.ResetPlayer();
  EXPECT_EQ(calls, 1);
}

TEST(PlayerMovementTest, SetPositionPlacesAndStraightensThePlayer) {
  PlayerLevel level;
  level.Step();
  PlayerRig& rig = level.rig;
  rig.player->GetTransform().SetRotation(engine::math::Euler(0, 135, 0));
  rig.player->SetPosition({1.5f, 0.3f, -2});
  EXPECT_EQ(rig.player->Position(), Vec3(1.5f, 0.3f, -2));
  EXPECT_EQ(rig.player->GetTransform().Rotation(), engine::math::kIdentity);
}

TEST(PlayerMovementTest, CellAndRoomAreTheFloorWithinOneUnitBelow) {
  struct Case {
    float height;  // above the floor's top
    bool found;
  } cases[] = {{0.02f, true}, {0.9f, true}, {1.1f, false}};
  for (const Case& c : cases) {
    PlayerLevel level;
    level.Step();
    // No frame follows, so the player is still at the listed height when the floor is looked up.
    level.rig.player->SetPosition({0.3f, c.height, -0.2f});
    EXPECT_EQ(level.rig.player->GetPlayerCell(), c.found ? level.cell : nullptr) << c.height;
    EXPECT_EQ(level.rig.player->GetPlayerRoom(), c.found ? level.room : nullptr) << c.height;
  }
}

TEST(PlayerMovementTest, GroundWithoutACellOrRoomAnswersNone) {
  {
    PlayerLevel level;
    level.Step();
    // A loose slab on the ground layer, above the cell's floor.
    PlayerLevel::Floor(*level.world, "Slab", nullptr, 0.5f);
    // The player is 0.3 above the slab and 0.8 above the cell's floor. Both are within reach, so
    // the nearer one must decide and the cell below must not be reported.
    level.rig.player->SetPosition({0, 0.8f, 0});
    EXPECT_EQ(level.rig.player->GetPlayerCell(), nullptr);
    EXPECT_EQ(level.rig.player->GetPlayerRoom(), nullptr);
  }
  {
    PlayerLevel level;
    level.Step();
    level.cell->room.Reset();
    level.rig.player->SetPosition({0, 0.3f, 0});
    EXPECT_EQ(level.rig.player->GetPlayerCell(), level.cell);
    EXPECT_EQ(level.rig.player->GetPlayerRoom(), nullptr);
  }
}

TEST(PlayerMovementTest, DroppingIntoTheExitEndsTheLevelWhateverThePlayersState) {
  struct Case {
    const char* state;
    const char* tag;
    bool ends;
  } cases[] = {{"free", "Exit", true},     {"hidden", "Exit", true}, {"caught", "Exit", true},
               {"no control", "Exit", true}, {"free", "Door", false}};
  for (const Case& c : cases) {
    PlayerLevel level;
    level.Step();
    PlayerMovement& p = *level.rig.player;
    std::string state = c.state;
    // The commas keep all the assignments under the one condition.
    if (state == "hidden") p.IsHidden = true, p.canControl = false, p.HideVisual(true);
    if (state == "caught") p.IsCatched = true, p.canControl = false;
    if (state == "no control") p.canControl = false;

    auto& volume = level.world->CreateObject("Exit volume");
    volume.SetTag(c.tag);
    volume.SetLayer(layers::IgnoreRaycast);
    // Raised by 0.3 to the capsule's centre, so the volume surrounds the player at once and no
    // walking is needed, which matters for the states without control.
    volume.transform().SetPosition(p.Position() + Vec3(0, 0.3f, 0));
    auto& trigger = volume.AddComponent<engine::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {1, 1, 1};
    level.Step(3);

    EXPECT_EQ(level.gm->endGameScreen->ActiveSelf(), c.ends) << c.state << " " << c.tag;
    EXPECT_EQ(level.gm->fallCamera->ActiveSelf(), c.ends) << c.state;
    EXPECT_EQ(level.gm->enemy->ActiveSelf(), !c.ends) << c.state;
    EXPECT_EQ(level.rig.animator->GetBool("fall"), c.ends) << c.state;
    if (c.ends) {
      // Tilted forward about its own x axis.
      Vec3 up = level.rig.pivot->Up();
      // The cosine of 110 degrees is about -0.342: the pivot's up axis ends below the horizontal.
      // The check on z takes the absolute value, so it accepts either sign.
      EXPECT_NEAR(up.y, std::cos(110 * engine::math::kDeg2Rad), 1e-4f) << c.state;
      EXPECT_NEAR(std::fabs(up.z), std::sin(110 * engine::math::kDeg2Rad), 1e-4f) << c.state;
    }
  }
}
