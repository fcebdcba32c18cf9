// A whole escape with a gamepad, through scripted input, in a room where
// the player starts beside the lock (tests/escape/room.json) with no
// enemy: the stick walks to the five cabinets that hold candies, A
// holds USE at each, A opens the lock's close-up, the D-pad and A swap its
// pairs into the clocks' order, and the lock opens: the escape time is
// reported, as a player's is. The swaps are worked out from the candies the
// lock holds once its close-up opens, so a change of the deal's order does
// not break the test; a change of where the deal puts candies does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/ScriptedInput.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockChecker.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/level/DifficultyFile.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/LevelScenes.hpp"

namespace {

// Frame-stamped pad lines from the start to the lock's close-up, found by
// playing the room: the cabinets are where this seed's deal puts candies.
constexpr const char* kToTheLock =
    "10 pad axis lefty 1\n"      // two cells south, to the corner cell's two cabinets
    "90 pad axis lefty 0\n"
    "95 pad axis leftx 1\n"
    "105 pad axis leftx 0\n"
    "110 pad button down a\n"    // one hold opens both
    "320 pad button up a\n"
    "330 pad axis leftx -1\n"    // a cell west, the cabinet to the south
    "362 pad axis leftx 0\n"
    "368 pad axis lefty 1\n"
    "376 pad axis lefty 0\n"
    "380 pad button down a\n"
    "590 pad button up a\n"
    "600 pad axis leftx -1\n"    // west to the wall and its cabinet
    "660 pad axis leftx 0\n"
    "668 pad button down a\n"
    "878 pad button up a\n"
    "890 pad axis lefty -1\n"    // north two cells, the cabinet on the west wall
    "965 pad axis lefty 0\n"
    "970 pad axis leftx -1\n"
    "978 pad axis leftx 0\n"
    "983 pad button down a\n"
    "1193 pad button up a\n"
    "1300 pad axis leftx 1\n"    // back east to the lock, face it, tap USE
    "1385 pad axis leftx 0\n"
    "1390 pad axis lefty -1\n"
    "1398 pad axis lefty 0\n"
    "1405 pad button down a\n"
    "1410 pad button up a\n";

std::vector<engine::WindowEvent> Parse(const std::string& text) {
  std::vector<engine::WindowEvent> events;
  engine::InputScriptError error;
  EXPECT_TRUE(engine::ParseInputScript(text, events, error)) << error.line << ": " << error.reason;
  return events;
}

// The time values in the lock's places, left to right.
std::vector<int> PlacedOrder(engine::World& world) {
  std::vector<CandyLockChecker*> places = world.FindObjectsOfType<CandyLockChecker>();
  std::sort(places.begin(), places.end(), [](auto* a, auto* b) { return a->index < b->index; });
  std::vector<int> order;
  for (CandyLockChecker* p : places) {
    int value = 0;
    for (engine::Transform* child : p->slotPlace->Children()) {
      for (Candy* item : world.FindObjectsOfType<Candy>(true)) {
        if (item->objectTransform.Get() == child) value = item->timeIndex;
      }
    }
    order.push_back(value);
  }
  return order;
}

// The pad lines that sort `order` by swapping neighbours from frame `at`:
// the D-pad walks the chosen pair, A taps it; a half turn takes its time.
std::string Swaps(std::vector<int> order, int64_t& at) {
  std::string s;
  int chosen = 0;
  auto line = [&](const char* what) { s += std::to_string(at) + " pad button " + what + "\n"; };
  for (std::size_t end = order.size() - 1; end > 0; --end) {
    for (std::size_t p = 0; p < end; ++p) {
      if (order[p] <= order[p + 1]) continue;
      std::swap(order[p], order[p + 1]);
      for (; chosen < static_cast<int>(p); ++chosen, at += 4) line("down dpright"), at += 2, line("up dpright");
      for (; chosen > static_cast<int>(p); --chosen, at += 4) line("down dpleft"), at += 2, line("up dpleft");
      line("down a");
      at += 3;
      line("up a");
      at += 60;
    }
  }
  return s;
}

TEST(EscapeByPadTest, AWholeEscapeWithTheGamepadReportsItsTime) {
  // No enemy at any difficulty, so no catch cuts the walk short; Normal,
  // unlike Practice, keeps its escape times.
  RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("tests/escape/room.json"),
                      DifficultyLevels::Parse(R"({"practice": {"enemy": false}, "easy": {"enemy": false},
                                                  "normal": {"enemy": false}, "hard": {"enemy": false}})",
                                              "no-enemy.json"));
  SetRunDifficulty(Difficulty::Normal);
  engine::Log::Clear();
  engine::PlatformOptions po;
  po.headless = true;
  engine::Random::Shared().Seed(7);
  engine::World world(engine::WorldOptions{1.0 / 60});
  engine::Platform platform(po);
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
  auto playback = std::make_unique<app::InputPlayback>(Parse(kToTheLock));
  CandyLock* lock = world.FindObjectOfType<CandyLock>();
  ASSERT_NE(lock, nullptr);
  bool sorting = false;
  int64_t escapedAt = -1;
  for (int64_t i = 1; i <= 3000 && escapedAt < 0; ++i) {
    playback->DeliverDue(platform, world);
    platform.PumpEvents(world);
    world.Step();
    if (!sorting && lock->Interacting && i > 1410) {
      sorting = true;
      std::vector<int> order = PlacedOrder(world);
      ASSERT_EQ(order.size(), 5u);
      for (int v : order) ASSERT_GT(v, 0) << "a place without a candy";
      int64_t at = i + 10;
      playback = std::make_unique<app::InputPlayback>(Parse(Swaps(order, at)));
    }
    if (lock->IsUnlocked() && engine::Log::Contains("games service: reported")) escapedAt = i;
  }
  ASSERT_TRUE(sorting) << "the pad never opened the lock's close-up";
  EXPECT_TRUE(lock->IsUnlocked()) << "the swaps sorted the candies into the clocks' order";
  EXPECT_GT(escapedAt, 0) << "the escape time was reported";
  SetRunDifficulty(std::nullopt);
  engine::SceneManager::ClearRegistry();
}

}  // namespace
