#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"
#include "game/ui/UIButton.hpp"

namespace {

using engine::Vec2;
using engine::Vec3;

// Plays the level as a person would, through the input system only: one
// finger drags the joystick on the left half of the screen along the
// navigation mesh's path, and taps or holds the on-screen buttons.
class Player {
 public:
  explicit Player(engine::World& w) : world_(w), input_(w.GetSystem<engine::InputSystem>()) {
    input_.SetScreenSize({1920, 1080});
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      world_.Step();
      ++frames_;
    }
  }
  int Frames() const { return frames_; }
  PlayerMovement& Me() const { return *PlayerMovement::instance; }

  // Drags towards `direction` (on the ground) at `deflection` of the ring.
  void Push(Vec3 direction, float deflection = 1) {
    const Vec2 d = engine::math::Normalized(Vec2(direction.x, direction.z));
    if (!dragging_) {
      input_.QueuePress(kAnchor);
      dragging_ = true;
    }
    input_.QueueMove(kAnchor + d * (160.0f * deflection));
  }
  void Let() {
    if (dragging_) input_.QueueRelease(kAnchor);
    dragging_ = false;
  }

  // Walks along the mesh until within `near` of `target`; false when stuck.
  bool WalkTo(Vec3 target, float near = 0.1f) {
    for (int tries = 0; tries < 4000; ++tries) {
      const Vec3 at = Me().Position();
      Vec3 flat = target - at;
      flat.y = 0;
      if (engine::math::Length(flat) < near) {
        Let();
        Step(20);  // come to rest
        return true;
      }
      engine::NavMeshHit a, b;
      engine::NavMeshPath path;
      Vec3 next = target;
      if (engine::NavMesh::SamplePosition(at, a, 0.5f) && engine::NavMesh::SamplePosition(target, b, 0.5f) &&
          engine::NavMesh::CalculatePath(a.position, b.position, path) && path.corners.size() > 1) {
        next = path.corners[1];
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
          Vec3 c = path.corners[i] - at;
          c.y = 0;
          next = path.corners[i];
          if (engine::math::Length(c) > 0.05f) break;
        }
      }
      Vec3 d = next - at;
      d.y = 0;
      // Slow down on the last stretch so the player stops where asked.
      Push(d, std::clamp(engine::math::Length(flat) * 3, 0.35f, 1.0f));
      Step();
    }
    Let();
    return false;
  }

  // The centre of an interface element on the screen (the overlay canvas's
  // units are screen pixels).
  static Vec2 Centre(const engine::RectTransform& r) {
    const auto c = r.WorldCorners();
    return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
  }
  void PressButton(const UIButton& b) {
    input_.QueuePress(Centre(engine::RectTransform::Of(b.sceneObject())));
    Step();
  }
  void ReleaseButton(const UIButton& b) {
    input_.QueueRelease(Centre(engine::RectTransform::Of(b.sceneObject())));
    Step();
  }
  // Waits for a shown button to have grown to its size.
  bool WaitShown(const UIButton& b) {
    for (int i = 0; i < 120; ++i) {
      if (!b.hidden && b.transform().LocalScale().x > 0.95f) return true;
      Step();
    }
    return false;
  }

 private:
  static constexpr Vec2 kAnchor{420, 420};
  engine::World& world_;
  engine::InputSystem& input_;
  bool dragging_ = false;
  int frames_ = 0;
};

// Where the candies lie along the lock, from the player's left.
std::vector<const Candy*> LockOrder(const CandyLock& lock) {
  std::vector<const Candy*> order;
  const auto& items = ItemManager::instance->candies;
  for (const auto& c : items) order.push_back(c.Get());
  // The player faces the lock's -z, so the lock's +x is on the left.
  const Vec3 left = lock.tform->Right();
  std::sort(order.begin(), order.end(), [&](const Candy* a, const Candy* b) {
    return engine::math::Dot(a->transform().Position(), left) > engine::math::Dot(b->transform().Position(), left);
  });
  return order;
}

// Whether the pairs in `order` would stand sorted by time once pair `i` swaps.
bool SortedAfterSwap(std::vector<const Candy*> order, std::size_t i) {
  std::swap(order[i], order[i + 1]);
  return std::is_sorted(order.begin(), order.end(),
                        [](const Candy* a, const Candy* b) { return a->timeIndex < b->timeIndex; });
}

class EscapeTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    GamesService::Reset();
    GamesService::Install(&scores);
  }
  void TearDown() override {
    GamesService::Install(nullptr);
    GamesService::Reset();
  }
  ScoresStore scores{""};
};

}  // namespace

// With the parameter set, the player taps the winning pair and walks off at
// once, out of the lock's volume while the pair still turns.
TEST_P(EscapeTest, TheHouseCanBeEscapedWithTheJoystickTheButtonsAndTheLock) {
  const bool walkOffAtOnce = GetParam();
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
  engine::Random::Shared().Seed(7);
  engine::World world(engine::WorldOptions{1.0 / 60});
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  Player p(world);
  p.Step(10);
  ASSERT_TRUE(ItemManager::instance && ItemManager::instance->IsDealt());
  // The enemy walks the house but never sees the player, so never chases.
  ASSERT_NE(RipperAI::instance, nullptr);
  RipperAI::instance->seeDistance = 0;
  PlayerMovement& me = p.Me();
  UIButton& use = *me.interactButton;

  // The cabinets that hold candies, nearest first from wherever the player is.
  std::vector<Cabinet*> todo;
  for (MazeRoom* room : Maze::instance->GetRooms()) {
    for (const auto& c : room->roomCabinets) {
      if (c->candy) todo.push_back(c.Get());
    }
  }
  ASSERT_EQ(todo.size(), 5u);
  while (!todo.empty()) {
    std::sort(todo.begin(), todo.end(), [&](Cabinet* a, Cabinet* b) {
      return engine::math::Distance(a->GetPosition(), me.Position()) < engine::math::Distance(b->GetPosition(), me.Position());
    });
    Cabinet& cabinet = *todo.front();
    todo.erase(todo.begin());
    ASSERT_TRUE(p.WalkTo(cabinet.GetPosition() + 0.1f * cabinet.transform().Forward())) << cabinet.name();
    // Step up to its front, then hold the button until the doors swing.
    p.Push(cabinet.transform().Forward(), 0.4f);
    p.Step(8);
    p.Let();
    ASSERT_TRUE(p.WaitShown(use)) << cabinet.name();
    p.PressButton(use);
    for (int i = 0; i < 400 && !cabinet.IsOpen; ++i) p.Step();
    p.ReleaseButton(use);
    ASSERT_TRUE(cabinet.IsOpen) << cabinet.name();
    const int before = Inventory::instance->CandiesCount;
    for (int i = 0; i < 200 && Inventory::instance->CandiesCount == before; ++i) p.Step();
    ASSERT_EQ(Inventory::instance->CandiesCount, before + 1) << cabinet.name();
  }

  // To the lock, face it, and open the close-up with a tap.
  CandyLock& lock = *Maze::instance->sceneObject().GetComponentInChildren<CandyLock>(true);
  ASSERT_TRUE(p.WalkTo(lock.tform->Position() + 0.45f * lock.tform->Forward()));
  p.Push(-lock.tform->Forward(), 0.4f);
  p.Step(8);
  p.Let();
  ASSERT_TRUE(p.WaitShown(use));
  p.PressButton(use);
  p.ReleaseButton(use);
  ASSERT_TRUE(lock.Interacting);
  EXPECT_EQ(Inventory::instance->collectedItems.size(), 0u);

  // Sort the candies by their clocks' times, one tap on a pair at a time.
  std::vector<UIButton*> pairs;
  for (engine::Transform* t : me.puzzletPanel->transform().Children()) {
    if (auto* b = t->sceneObject().GetComponent<UIButton>()) pairs.push_back(b);
  }
  ASSERT_EQ(pairs.size(), lock.slots.size());
  p.Step(2);  // the buttons take their places under the pairs
  for (int pass = 0; pass < 5 && !lock.IsUnlocked(); ++pass) {
    for (std::size_t i = 0; i + 1 < 5 && !lock.IsUnlocked(); ++i) {
      const auto order = LockOrder(lock);
      if (order[i]->timeIndex < order[i + 1]->timeIndex) continue;
      const bool winning = SortedAfterSwap(order, i);
      p.PressButton(*pairs[i]);
      p.ReleaseButton(*pairs[i]);
      if (winning && walkOffAtOnce) {
        for (int f = 0; f < 120 && lock.Player(); ++f) {
          p.Push(lock.tform->Forward());
          p.Step();
        }
        p.Let();
        ASSERT_EQ(lock.Player(), nullptr) << "still at the lock";
        ASSERT_TRUE(lock.isFlipping) << "out of the lock's volume only after the pair turned";
      }
      for (int f = 0; f < 120 && lock.isFlipping; ++f) p.Step();
      p.Step(2);
    }
  }
  ASSERT_TRUE(lock.IsUnlocked());
  // The escape time is fixed as the lock opens, not at the exit.
  ASSERT_NE(Timer::instance, nullptr);
  EXPECT_FALSE(Timer::instance->IsRunning());
  const float escapeTime = Timer::instance->Time();

  // The lock opens, the door swings; walk through it and drop.
  GameManager& gm = *GameManager::instance;
  p.Step(300);
  ASSERT_FALSE(gm.endGameScreen->ActiveSelf());
  const engine::Transform& exit = world.FindByName("Exit")->transform();
  ASSERT_TRUE(p.WalkTo(exit.Position() - exit.Forward(), 0.12f));
  for (int i = 0; i < 300 && !gm.endGameScreen->ActiveSelf(); ++i) {
    p.Push(exit.Forward());
    p.Step();
  }
  p.Let();
  EXPECT_TRUE(gm.endGameScreen->ActiveSelf());
  EXPECT_FALSE(me.IsCatched);
  EXPECT_EQ(Timer::instance->Time(), escapeTime);
  // One score, the time shown.
  ASSERT_EQ(scores.Count(LeaderboardIds::leaderboard_leaderboard), 1);
  EXPECT_EQ(scores.Best(LeaderboardIds::leaderboard_leaderboard, 1)[0].score,
            (Timer::instance->Minutes() * 60 + Timer::instance->Seconds()) * 1000);
  engine::SceneManager::ClearRegistry();
}

INSTANTIATE_TEST_SUITE_P(Lock, EscapeTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return std::string(i.param ? "WalkingOffAsTheLastPairTurns" : "StayingAtTheLock");
                         });
