#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

using namespace engine;

namespace {

// Records what an Update sees, to check that edges last one frame.
struct KeyWatcher : Component {
  std::vector<std::string> seen;
  void Update() override {
    std::string s;
    s += Input::GetKeyDown(Key::Space) ? 'D' : '-';
    s += Input::GetKey(Key::Space) ? 'H' : '-';
    s += Input::GetKeyUp(Key::Space) ? 'U' : '-';
    seen.push_back(s);
  }
};

}  // namespace

TEST(InputTest, KeyEdgesHoldForExactlyOneFrame) {
  World world(WorldOptions{1.0 / 60});
  auto& w = world.CreateObject("w").AddComponent<KeyWatcher>();
  auto& input = world.GetSystem<InputSystem>();
  world.Step();
  input.QueueKey(Key::Space, true);
  world.Step();
  world.Step();
  input.QueueKey(Key::Space, false);
  world.Step();
  world.Step();
  // Down and up in one frame: both edges, not held afterwards.
  input.QueueKey(Key::Space, true);
  input.QueueKey(Key::Space, false);
  world.Step();
  EXPECT_EQ(w.seen, (std::vector<std::string>{"---", "DH-", "-H-", "--U", "---", "D-U"}));
}

TEST(InputTest, PointerEventsReachListenersInOrderWithState) {
  World world(WorldOptions{1.0 / 60});
  auto& input = world.GetSystem<InputSystem>();
  std::vector<PointerEvent::Type> got;
  input.AddPointerListener([&](const PointerEvent& e) { got.push_back(e.type); });
  input.QueueMove({5, 5});  // a hover, nothing pressed: not delivered
  input.QueuePress({10, 20});
  input.QueueMove({15, 25});
  world.Step();
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vec2(15, 25));
  input.QueueRelease({30, 40});
  world.Step();
  EXPECT_FALSE(input.PointerHeld());
  EXPECT_EQ(got, (std::vector<PointerEvent::Type>{PointerEvent::Type::Press, PointerEvent::Type::Move,
                                                  PointerEvent::Type::Release}));
}

// Each pointer is held on its own; what a pointer cannot do in its state (a
// press while down, a move or release while up) does not reach listeners.
TEST(InputTest, PointersAreHeldOnTheirOwnAndDoublePressesAreDropped) {
  using T = PointerEvent::Type;
  World world(WorldOptions{1.0 / 60});
  auto& input = world.GetSystem<InputSystem>();
  std::vector<std::pair<T, int>> got;
  input.AddPointerListener([&](const PointerEvent& e) { got.push_back({e.type, e.pointerId}); });
  input.QueuePointer({T::Press, {1, 1}, 0});
  input.QueuePointer({T::Press, {2, 2}, 1});
  input.QueuePointer({T::Press, {3, 3}, 1});    // again while down
  input.QueuePointer({T::Release, {4, 4}, 2});  // never pressed
  input.QueuePointer({T::Release, {5, 5}, 0});
  input.QueuePointer({T::Move, {6, 6}, 0});     // a hover now
  input.QueuePointer({T::Move, {7, 7}, 1});
  world.Step();
  EXPECT_EQ(got, (std::vector<std::pair<T, int>>{{T::Press, 0}, {T::Press, 1}, {T::Release, 0}, {T::Move, 1}}));
  EXPECT_FALSE(input.PointerHeld(0));
  EXPECT_TRUE(input.PointerHeld(1));
  EXPECT_TRUE(input.PointerHeld());
  EXPECT_EQ(input.PointerPosition(), Vec2(7, 7));
  input.QueuePointer({T::Release, {8, 8}, 1});
  world.Step();
  EXPECT_FALSE(input.PointerHeld());
}

TEST(InputTest, KeyNamesRoundTrip) {
  for (int k = 1; k < static_cast<int>(Key::Count); ++k) {
    EXPECT_EQ(KeyFromName(KeyName(static_cast<Key>(k))), static_cast<Key>(k));
  }
  EXPECT_EQ(KeyFromName("SPACE"), Key::Space);
  EXPECT_EQ(KeyFromName("nope"), Key::Unknown);
}
