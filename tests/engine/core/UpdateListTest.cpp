// The frame loop calls updates only on components whose class has them, in
// creation order, also while updates enable and disable other components.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.hpp"

using namespace engine;

namespace {

// Shared by all components below, in call order. It outlives each world, so SetUp clears it
// between tests.
std::vector<std::string> calls;

// Update through a base class, a private override, and LateUpdate alone.
class Walker : public Component {
 public:
  void Update() override { calls.push_back(name() + ".Update"); }
};
// Overrides nothing itself: its Update is found only if inherited overrides count.
class Runner : public Walker {};
class Hidden : public Component {
  void FixedUpdate() override { calls.push_back(name() + ".FixedUpdate"); }
};
class Follower : public Component {
 public:
  void LateUpdate() override { calls.push_back(name() + ".LateUpdate"); }
};

// Runs `action` in its Update, once.
class Trigger : public Component {
 public:
  std::function<void()> action;
  void Update() override {
    calls.push_back(name() + ".Update");
    // Emptied before the call, so the action runs in one frame only, and the function being run is
    // a temporary that lives until it returns.
    if (action) std::exchange(action, nullptr)();
  }
};

class UpdateListTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  World world{WorldOptions{0.02}};

  template <class T>
  T& Make(const std::string& name) {
    return world.CreateObject(name).AddComponent<T>();
  }
};

}  // namespace

TEST_F(UpdateListTest, CallsOverridesInheritedAndPrivateOnes) {
  // Created in another order than the expected calls: the phase (fixed, normal, late) comes before
  // creation order. The plain component overrides nothing and must leave no entry.
  Make<Runner>("runner");
  Make<Hidden>("hidden");
  Make<Follower>("follower");
  Make<Component>("plain");
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"hidden.FixedUpdate", "runner.Update", "follower.LateUpdate"}));
}

TEST_F(UpdateListTest, ChangesDuringAPassKeepCreationOrder) {
  Walker& before = Make<Walker>("before");
  Trigger& trigger = Make<Trigger>("trigger");
  Walker& after = Make<Walker>("after");
  Walker& flicker = Make<Walker>("flicker");
  world.Step();  // all started

  struct Case {
    const char* what;
    std::function<void()> before;  // ahead of the frame
    std::function<void()> action;  // in trigger's Update
    std::vector<std::string> expected;
  };
  // The cases share one world and build on each other, so their order matters: the second leaves
  // "after" disabled for the third to enable, and the last destroys "flicker".
  const std::vector<Case> cases = {
      {"an earlier one enabled waits for the next frame",
       [&] {
         before.SetEnabled(false);
         world.Step();  // gone from the list, so enabling it inserts it ahead
       },
       [&] { before.SetEnabled(true); },
       {"trigger.Update", "after.Update", "flicker.Update"}},
      {"a later one disabled is skipped", nullptr,
       [&] { after.SetEnabled(false); },
       {"before.Update", "trigger.Update", "flicker.Update"}},
      {"a later one enabled is called in the same pass", nullptr,
       [&] { after.SetEnabled(true); },
       {"before.Update", "trigger.Update", "after.Update", "flicker.Update"}},
      {"one switched off and on again keeps its place", nullptr,
       [&] {
         // Both switches happen before flicker's turn in the same pass, so it must be called once,
         // neither skipped nor doubled.
         flicker.sceneObject().SetActive(false);
         flicker.sceneObject().SetActive(true);
       },
       {"before.Update", "trigger.Update", "after.Update", "flicker.Update"}},
      {"one destroyed is called until the end of the frame", nullptr,
       [&] { world.Destroy(flicker.sceneObject()); },
       {"before.Update", "trigger.Update", "after.Update", "flicker.Update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    trigger.action = c.action;
    // Comes after the preparation, which may run a frame of its own and record calls.
    calls.clear();
    world.Step();
    EXPECT_EQ(calls, c.expected);
  }
  // One frame after the last case, the destroyed component is gone and the others keep their
  // order.
  calls.clear();
  world.Step();
  EXPECT_EQ(calls, (std::vector<std::string>{"before.Update", "trigger.Update", "after.Update"}));
}
