// Lockers in a small laid-out level: hiding and leaving through the
// joystick, the enemy's search and its catch of a hidden player.
#include <gtest/gtest.h>

#include "support/MazeCells.hpp"

#include "support/LaidOutLevel.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Error.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/storage/Settings.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec2;
using engine::Vec3;

namespace {

// North row first:  A A B    the locker stands in (0, 1) with its back to
//                   A A B    the north wall, its door facing south.
const char* kLaidOut = R"({
  "components": {"GameManager": {"hideRooms": false, "playerLifes": 3}},
  "roomSettings": [{"floor": "#101010", "wall": "#202020"}, {"floor": "#303030", "wall": "#404040"}],
  "layout": {
    "rows": ["AAB",
             "AAB"],
    "rooms": [{"id": "A", "settings": 0}, {"id": "B", "settings": 1}],
    "doors": [[[1, 1], [2, 1]]],
    "start": [1, 0],
    "lockers": [{"cell": [0, 1], "side": "north"}]
  }
})";

class LockerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::DeleteKey(RipperAI::kCatchesKey);
    Load();
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }

  void Load() {
    LoadLaidOutLevel(*world, kLaidOut, 5);
    world->Step();
    world->Step();
    ai = RipperAI::instance;
    player = PlayerMovement::instance;
    ASSERT_NE(ai, nullptr);
    // The enemy stands by in room B until a test calls on it.
    ai->StopAllRoutines();
    ai->agent->ResetPath();
    ai->tform().SetPosition(Cell(2, 0).Position());
    locker = Cell(0, 1).locker.Get();
    ASSERT_NE(locker, nullptr);
  }
  MazeCell& Cell(int x, int z) const { return CellAt(x, z); }
  // The player on the floor of the locker's cell, `back` south of its
  // centre, turned `yaw` degrees from north.
  void Stand(float back, float yaw) {
    player->SetPosition(Cell(0, 1).Position() + Vec3(0, 0.02f, -back));
    player->GetTransform().SetRotation(engine::math::Euler(0, yaw, 0));
  }
  void Push(Vec2 direction) {
    MovePad& pad = *player->movePad;
    if (!pad.isPressed()) pad.OnPointerDown(engine::PointerEventData{});
    pad.stick->SetAnchoredPosition(direction * pad.dragRadius);
  }
  void Release() { player->movePad->OnPointerUp(engine::PointerEventData{}); }
  template <class Done>
  int StepUntil(Done done, int limit) {
    int frames = 0;
    while (!done() && frames < limit) {
      world->Step();
      ++frames;
    }
    return frames;
  }
  bool DoorOpen() const {
    return engine::math::Angle(locker->hinge->LocalRotation(), engine::math::Euler(0, locker->openAngle, 0)) < 0.01f;
  }
  void Reload() {
    world.reset();
    engine::SceneManager::ClearRegistry();
    world = std::make_unique<engine::World>(engine::WorldOptions{1.0 / 60});
    Load();
  }
  Vec3 Flat(Vec3 v) const { return {v.x, 0, v.z}; }

  std::unique_ptr<engine::World> world = std::make_unique<engine::World>(engine::WorldOptions{1.0 / 60});
  RipperAI* ai = nullptr;
  PlayerMovement* player = nullptr;
  Locker* locker = nullptr;
};

}  // namespace

TEST_F(LockerTest, WalkingInFacingItHidesAndANewPushOfTheJoystickLetsThePlayerOut) {
  Stand(0.35f, 0);
  Push({0, 1});  // north, into the locker
  const int frames = StepUntil([&] { return player->IsHidden; }, 180);
  ASSERT_TRUE(player->IsHidden);
  EXPECT_LT(frames, 90);
  EXPECT_FALSE(player->canControl);
  EXPECT_FALSE(player->playerVisual->ActiveSelf());
  EXPECT_FALSE(DoorOpen());
  EXPECT_EQ(player->InteractableObject.Get(), locker);
  EXPECT_NEAR(glm::length(Flat(player->Position() - locker->inPosition->Position())), 0, 1e-4f);
  // Facing out of the locker.
  EXPECT_NEAR(engine::math::Angle(player->GetTransform().Forward(), locker->FaceDirection()), 0, 0.1f);

  // The finger that walked in is still down and drags on: the joystick was
  // reset, so it moves nobody until it is lifted and pressed again.
  MovePad& pad = *player->movePad;
  pad.stick->SetAnchoredPosition(Vec2(0, -1) * pad.dragRadius);
  world->RunFrames(30);
  EXPECT_TRUE(player->IsHidden);

  Release();
  world->Step();
  Push({0, -1});
  world->Step();
  EXPECT_FALSE(player->IsHidden);
  EXPECT_TRUE(player->playerVisual->ActiveSelf());
  StepUntil([&] { return player->canControl; }, 60);
  ASSERT_TRUE(player->canControl);
  EXPECT_NEAR(glm::length(Flat(player->Position() - locker->enterPosition->Position())), 0, 1e-4f);
  EXPECT_FALSE(DoorOpen());
  // Out, facing away: the locker is not used again, and the push walks on.
  world->RunFrames(20);
  EXPECT_FALSE(player->IsHidden);
  EXPECT_TRUE(player->canControl);
  EXPECT_LT(player->Position().z, locker->enterPosition->Position().z - 0.1f);
}

TEST_F(LockerTest, OnlyAPlayerFacingTheDoorWithinFortyFiveDegreesHides) {
  struct Case {
    float yaw;  // 0 faces the door
    bool hides;
  } cases[] = {{0, true}, {40, true}, {-40, true}, {50, false}, {90, false}, {180, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaw);
    Reload();
    // In the volume, standing still.
    Stand(0.2f, c.yaw);
    world->RunFrames(5);
    EXPECT_EQ(player->InteractableObject.Get(), locker);
    EXPECT_EQ(!player->canControl, c.hides);
    if (!c.hides) {
      // Turning to face it while still in the volume hides.
      player->GetTransform().SetRotation(engine::math::kIdentity);
      world->RunFrames(3);
      EXPECT_FALSE(player->canControl);
    }
  }
}

TEST_F(LockerTest, UsingTheLockerWhileEnteringOrLeavingDoesNothing) {
  Stand(0.2f, 0);
  world->RunFrames(5);
  ASSERT_FALSE(player->canControl);
  ASSERT_FALSE(player->IsHidden);
  const Vec3 before = player->Position();
  locker->Intreract(true);  // no second walk from the start
  EXPECT_EQ(player->Position(), before);
  ASSERT_LT(StepUntil([&] { return player->IsHidden; }, 60), 60);

  player->Interact();  // out
  ASSERT_FALSE(player->IsHidden);
  ASSERT_FALSE(player->canControl);
  locker->Intreract(true);  // neither in again nor out twice
  world->Step();
  EXPECT_FALSE(player->IsHidden);
  StepUntil([&] { return player->canControl; }, 60);
  EXPECT_TRUE(player->canControl);
  EXPECT_FALSE(player->IsHidden);
  EXPECT_TRUE(player->playerVisual->ActiveSelf());
}

TEST_F(LockerTest, ACatchDuringTheWalkInOrOutEndsItWhereItIs) {
  for (bool leaving : {false, true}) {
    SCOPED_TRACE(leaving ? "leaving" : "entering");
    Reload();
    Stand(0.2f, 0);
    world->RunFrames(3);
    if (leaving) {
      ASSERT_LT(StepUntil([&] { return player->IsHidden; }, 60), 60);
      player->Interact();
    }
    world->Step();
    player->IsCatched = true;
    const Vec3 at = player->Position();
    world->RunFrames(40);
    EXPECT_EQ(player->Position(), at);
    EXPECT_FALSE(player->IsHidden);
    EXPECT_FALSE(player->canControl);
  }
}

TEST_F(LockerTest, TheEnemysLockerSoundsFadeWithItsDistanceToThePlayerAndFallSilentBeyondHearing) {
  struct Case {
    float distance;
    float multiplier;
  } cases[] = {{0, 1}, {3.25f, 0.5f}, {6.5f, 0}, {9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    ai->PlayerVector = Vec3(0, 0, c.distance);
    locker->PlayLockerSound(locker->openSFX, false);
    EXPECT_NEAR(locker->source->EffectiveVolume(), locker->openSFX.volume * c.multiplier, 1e-5f);
    // The player's own sounds are at the record's volume, wherever the enemy is.
    locker->PlayLockerSound(locker->closeSFX, true);
    EXPECT_NEAR(locker->source->EffectiveVolume(), locker->closeSFX.volume, 1e-5f);
  }
}

TEST_F(LockerTest, TheDoorsNoiseReachesTheEnemyOnlyWhenThePlayerMovesIt) {
  for (bool isPlayer : {true, false}) {
    std::vector<NoizeWave*> idle;
    for (const auto& w : NoizeVizualisator::instance->noizeWaves) {
      if (!w->sceneObject().ActiveInHierarchy()) idle.push_back(w.Get());
    }
    locker->RotateDoor(locker->openAngle, isPlayer);
    NoizeWave* drawn = nullptr;
    for (NoizeWave* w : idle) {
      if (w->sceneObject().ActiveInHierarchy()) drawn = w;
    }
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->noizeTrigger->enabled(), isPlayer);
    EXPECT_EQ(drawn->tform->Position(), Flat(locker->transform().Position()));
  }
}

TEST_F(LockerTest, TheEnemysSearchOpensTheDoorForTwoSecondsAndCatchesAPlayerHiddenNearby) {
  // Hidden in the locker, and the door's noise gone: the enemy, brought
  // near, would hear it and run.
  Stand(0.2f, 0);
  ASSERT_LT(StepUntil([&] { return player->IsHidden; }, 60), 60);
  world->RunFrames(120);
  const int lives = GameManager::instance->PlayerLifes();
  struct Case {
    float front;  // where the enemy stands, from the cell's centre along the door's facing
    bool caught;
  } cases[] = {{0.5f, false}, {0.2f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.front);
    ai->agent->Warp(Cell(0, 1).Position() + locker->FaceDirection() * c.front);
    ai->DoPlayerCalculations();
    ai->StartRoutine(ai->CheckLocker(*locker));
    world->RunFrames(12);  // its 0.15 s wait
    EXPECT_TRUE(DoorOpen());
    EXPECT_EQ(player->IsCatched, c.caught);
    EXPECT_FLOAT_EQ(engine::Settings::GetFloat(RipperAI::kCatchesKey, 0), c.caught ? 1.0f : 0.0f);
    if (!c.caught) {
      // Looking into the locker.
      EXPECT_NEAR(engine::math::Angle(ai->tform().Forward(), -locker->FaceDirection()), 0, 0.5f);
      world->RunFrames(60);
      EXPECT_TRUE(DoorOpen());
      world->RunFrames(70);  // past the two seconds
      EXPECT_FALSE(DoorOpen());
    }
  }
  EXPECT_EQ(GameManager::instance->PlayerLifes(), lives - 1);
  // Counted at once, used from the next respawn on.
  EXPECT_FLOAT_EQ(ai->lockerCatchTimes, 1);
  EXPECT_FLOAT_EQ(ai->checkChance, 0);
  ai->ResetAI();
  EXPECT_FLOAT_EQ(ai->checkChance, 0.1f);
}

TEST_F(LockerTest, TheNextLevelSearchesLockersWithTheStoredCount) {
  engine::Settings::SetFloat(RipperAI::kCatchesKey, 3);
  Reload();
  EXPECT_FLOAT_EQ(ai->lockerCatchTimes, 3);
  EXPECT_FLOAT_EQ(ai->checkChance, 0.3f);
}

TEST_F(LockerTest, AWalkToALockerCellSearchesItWhenTheChanceSaysSo) {
  struct Case {
    float chance;
    bool searched;
  } cases[] = {{0, false}, {1.1f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chance);
    ai->StopAllRoutines();
    ai->checkChance = c.chance;
    // Out of the enemy's way and sight.
    player->SetPosition(Cell(2, 0).Position() + Vec3(0, 0.02f, 0));
    player->IsHidden = true;
    player->canControl = false;
    ai->agent->Warp(Cell(1, 0).Position());
    ai->walkRoutine = ai->StartRoutine(ai->WalkTo(Cell(0, 1)));
    bool opened = false;
    for (int i = 0; i < 600 && !opened; ++i) {
      world->Step();
      opened = DoorOpen();
    }
    EXPECT_EQ(opened, c.searched);
    if (c.searched) {
      // From the point in front of the door.
      const Vec3 front = Cell(0, 1).Position() + locker->FaceDirection() * 0.2f;
      EXPECT_LT(glm::length(Flat(ai->tform().Position() - front)), 0.12f);
    }
    world->RunFrames(200);
    EXPECT_FALSE(DoorOpen());
  }
}

TEST_F(LockerTest, TheRespawnClosesTheLockerAndForgetsThePlayer) {
  Stand(0.2f, 0);
  ASSERT_LT(StepUntil([&] { return player->IsHidden; }, 60), 60);
  locker->hinge->SetLocalEulerAngles({0, locker->openAngle, 0});
  player->ResetPlayer();
  EXPECT_FALSE(DoorOpen());
  EXPECT_FALSE(player->IsHidden);
  EXPECT_TRUE(player->InteractableObject.IsEmpty());
}
