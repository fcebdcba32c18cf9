// Trigger callbacks: which pairs count, when enter/stay/exit arrive, who
// hears them, and the silent end of an overlap when a collider goes away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/MovingBody.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"
#include "engine/physics/SphereCollider.hpp"

using namespace engine;

namespace {

// Writes "<own object> <call> <other object>" for every trigger callback.
class TriggerLog : public Component {
 public:
  // The log is held by reference, so each TriggerLog given the same vector adds to one sequence,
  // and a test can check the order of calls across objects.
  explicit TriggerLog(std::vector<std::string>& log) : log_(log) {}
  void OnTriggerEnter(Collider& other) override { Note("enter", other); }
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override { Note("exit", other); }

 private:
  // Both names are those of scene objects: name() is the one carrying this log, so "Door enter
  // Player" was heard by Door.
  void Note(const char* what, Collider& other) { log_.push_back(name() + " " + what + " " + other.name()); }
  std::vector<std::string>& log_;
};

// Adds nothing to MovingBody, so what makes an object with it count as a mover comes from the base
// class.
class Agent : public MovingBody {};

// Builds small scenes whose objects log into one vector. A test places objects, calls Step() and
// compares the lines of that frame with the expected ones, order included.
class TriggerTest : public ::testing::Test {
 protected:
  // One frame is one physics step.
  World world{WorldOptions{0.02}};
  // Shared by the TriggerLogs that Object() adds. Only Step() clears it, so a direct world.Step()
  // appends to what is there.
  std::vector<std::string> log;

  // The log is added before anything else the caller puts on the object, so it comes ahead of
  // components such as Disabler and Thrower.
  SceneObject& Object(const std::string& name, Vec3 position) {
    SceneObject& o = world.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<TriggerLog>(log);
    return o;
  }
  // With size 2 on each axis the box reaches 1 from its position, so one at the origin has its
  // right face at x = 1.
  BoxCollider& TriggerBox(const std::string& name, Vec3 position) {
    auto& box = Object(name, position).AddComponent<BoxCollider>();
    box.size = Vec3{2, 2, 2};
    box.isTrigger = true;
    return box;
  }
  // A sphere of radius 0.5 on a kinematic body.
  SphereCollider& Mover(const std::string& name, Vec3 position) {
    // Movers are placed by setting their position between steps, so a test decides exactly when an
    // overlap begins or ends.
    SceneObject& o = Object(name, position);
    o.AddComponent<Rigidbody>();
    return o.AddComponent<SphereCollider>();
  }
  // Clears first and returns a copy, so the result holds the callbacks of this one frame and later
  // steps do not change it.
  std::vector<std::string> Step() {
    log.clear();
    world.Step();
    return log;
  }
  using Lines = std::vector<std::string>;
};

// Follows one pair through its life: nothing while apart, enter and the first stay in the same
// step, then stay alone, then exit alone with no last stay.
TEST_F(TriggerTest, EnterStayExitArriveOncePerStepOnBothObjects) {
  TriggerBox("Door", Vec3{0, 0, 0});
  SphereCollider& player = Mover("Player", Vec3{5, 0, 0});
  EXPECT_EQ(Step(), Lines{});

  // The sphere's near side is at 1.4 - 0.5 = 0.9, inside the face at x = 1.
  player.transform().SetPosition(Vec3{1.4f, 0, 0});  // 0.1 into the box
  EXPECT_EQ(Step(), (Lines{"Door enter Player", "Player enter Door", "Door stay Player", "Player stay Door"}));
  EXPECT_EQ(Step(), (Lines{"Door stay Player", "Player stay Door"}));
  EXPECT_EQ(Step(), (Lines{"Door stay Player", "Player stay Door"}));

  // Now the near side is at 1.6 - 0.5 = 1.1, past the face. The two positions lie close on either
  // side of touching at 1.5, so a loose overlap test would fail here.
  player.transform().SetPosition(Vec3{1.6f, 0, 0});  // 0.1 clear of it
  EXPECT_EQ(Step(), (Lines{"Door exit Player", "Player exit Door"}));
  EXPECT_EQ(Step(), Lines{});
}

// Frames and steps have different lengths here, so a callback sent once per frame would give the
// wrong number of stays.
TEST_F(TriggerTest, CallbacksFollowPhysicsStepsNotFrames) {
  TriggerBox("Door", Vec3{0, 0, 0});
  Mover("Player", Vec3{0, 0, 0});
  // Steps fall due at 0.02 and 0.04, with 0.01 left over. Enter comes once for the overlap, while
  // stay comes in both steps of the frame.
  world.SetFixedFrameTime(0.05);  // two steps, then three, ...
  world.Step();
  EXPECT_EQ(log, (Lines{"Door enter Player", "Player enter Door", "Door stay Player", "Player stay Door",
                        "Door stay Player", "Player stay Door"}));
  // The third step is due at 0.06. The frame ending at 0.055 falls short of it and is quiet, but
  // the overlap stands: the next frame brings a stay, not a new enter.
  world.SetFixedFrameTime(0.005);  // game time 0.055: no step due
  EXPECT_EQ(Step(), Lines{});
  EXPECT_EQ(Step(), (Lines{"Door stay Player", "Player stay Door"}));  // 0.06
}

// A pair is reported when at least one side is a trigger and at least one side moves. One collider
// may fill both roles, or each side may fill one.
TEST_F(TriggerTest, OnlyPairsWithATriggerAndAMoverCount) {
  struct Case {
    const char* what;
    bool firstTrigger, firstMoves, secondTrigger, secondMoves;
    bool reported;
  };
  // The first three rows satisfy both conditions. The next two lack a mover, and the last lacks a
  // trigger.
  const Case cases[] = {
      {"trigger and moving solid", true, false, false, true, true},
      {"moving trigger and static solid", true, true, false, false, true},
      {"two moving triggers", true, true, true, true, true},
      {"trigger and static solid", true, false, false, false, false},
      {"two static triggers", true, false, true, false, false},
      {"two moving solids", false, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh world for each row keeps the colliders of one case from pairing with those of the
    // next.
    World w{WorldOptions{0.02}};
    std::vector<std::string> lines;
    // Neither object is given a position, so both boxes sit in the same place and overlap. Only
    // the trigger and mover flags can then decide the outcome.
    auto make = [&](const char* name, bool trigger, bool moves) {
      SceneObject& o = w.CreateObject(name);
      o.AddComponent<TriggerLog>(lines);
      if (moves) o.AddComponent<Rigidbody>();
      o.AddComponent<BoxCollider>().isTrigger = trigger;
    };
    make("A", c.firstTrigger, c.firstMoves);
    make("B", c.secondTrigger, c.secondMoves);
    w.Step();
    // Only whether anything was heard matters here; the exact lines are checked by other tests.
    EXPECT_EQ(!lines.empty(), c.reported);
  }
}

// None of these objects has a Rigidbody, so each must count as a mover for another reason: its
// controller, its moving body, or the moving body of its parent.
TEST_F(TriggerTest, CharacterControllersAndMovingBodiesCountAsMovers) {
  TriggerBox("Door", Vec3{0, 0, 0});
  SceneObject& player = Object("Player", Vec3{0, 0, 0});
  // No other collider is added to the player, so the controller itself is what overlaps the door.
  player.AddComponent<CharacterController>();
  SceneObject& enemy = Object("Enemy", Vec3{0, 0, 0});
  enemy.AddComponent<Agent>();
  enemy.AddComponent<SphereCollider>();
  // A collider below the moving body moves with it.
  SceneObject& hand = world.CreateObject("Hand", &enemy.transform());
  // The hand is created under a parent and so does not go through Object(); it needs its log added
  // by hand.
  hand.AddComponent<TriggerLog>(log);
  hand.AddComponent<SphereCollider>();
  // The hand has no body of its own. It is not static because the Agent sits on its parent.
  EXPECT_FALSE(hand.GetComponent<SphereCollider>()->IsStatic());

  // Three pairs begin in this step. Each is served completely, enter and stay on both sides,
  // before the next one starts.
  EXPECT_EQ(Step(), (Lines{"Door enter Player", "Player enter Door", "Door stay Player", "Player stay Door",
                           "Door enter Enemy", "Enemy enter Door", "Door stay Enemy", "Enemy stay Door",
                           "Door enter Hand", "Hand enter Door", "Door stay Hand", "Hand stay Door"}));
}

// The head is a trigger and the controller a mover, which would be enough for a pair if they
// belonged to different bodies.
TEST_F(TriggerTest, CollidersOfOneMovingBodyNeverPairWithEachOther) {
  SceneObject& player = Object("Player", Vec3{0, 0, 0});
  player.AddComponent<CharacterController>();
  SceneObject& head = Object("Head", Vec3{0, 0.8f, 0});
  // The player stands at the origin, so the head is at height 0.8 whether its position is read as
  // local or as world.
  head.transform().SetParent(&player.transform());
  head.AddComponent<SphereCollider>().isTrigger = true;
  EXPECT_EQ(Step(), Lines{});
}

// Two rules are checked: a standing pair goes before a new one, and pairs that begin together
// follow the order in which their colliders were enabled.
TEST_F(TriggerTest, PairsAreServedInTheOrderTheyBegan) {
  TriggerBox("DoorA", Vec3{0, 0, 0});
  TriggerBox("DoorB", Vec3{10, 0, 0});
  SphereCollider& first = Mover("First", Vec3{20, 0, 0});
  SphereCollider& second = Mover("Second", Vec3{30, 0, 0});

  // Second enters DoorB while First is still far from both doors, so DoorB and Second become the
  // older pair.
  second.transform().SetPosition(Vec3{10, 0, 0});
  Step();
  // A pair that begins later is served after the standing one, though its
  // colliders were enabled earlier.
  first.transform().SetPosition(Vec3{0, 0, 0});
  EXPECT_EQ(Step(), (Lines{"DoorB stay Second", "Second stay DoorB", "DoorA enter First", "First enter DoorA",
                           "DoorA stay First", "First stay DoorA"}));
  // Pairs beginning in the same step go by the order their colliders were enabled.
  first.transform().SetPosition(Vec3{20, 0, 0});
  // With both movers outside again, the step below ends both pairs, and the next two can begin
  // together with no older pair before them.
  second.transform().SetPosition(Vec3{30, 0, 0});
  Step();
  first.transform().SetPosition(Vec3{10, 0, 0});
  // The movers have swapped doors. DoorA's pair is served first because DoorA was enabled before
  // DoorB, although Second was enabled after First.
  second.transform().SetPosition(Vec3{0, 0, 0});
  EXPECT_EQ(Step(), (Lines{"DoorA enter Second", "Second enter DoorA", "DoorA stay Second", "Second stay DoorA",
                           "DoorB enter First", "First enter DoorB", "DoorB stay First", "First stay DoorB"}));
}

TEST_F(TriggerTest, DisabledComponentsHearCallbacksToo) {
  TriggerBox("Door", Vec3{0, 0, 0});
  Mover("Player", Vec3{0, 0, 0});
  // Only the listening component is switched off. The door's collider stays enabled, so the
  // overlap itself is not touched.
  world.FindByName("Door")->GetComponent<TriggerLog>()->SetEnabled(false);
  EXPECT_EQ(Step(), (Lines{"Door enter Player", "Player enter Door", "Door stay Player", "Player stay Door"}));
}

// Runs each way of leaving for each side of the pair, four worlds in all, and expects the same
// silence and the same fresh start.
TEST_F(TriggerTest, GoingAwayEndsAnOverlapWithoutExitAndComingBackEntersAgain) {
  struct Case {
    const char* what;
    // Plain function pointers are enough because the lambdas in the table capture nothing.
    void (*leave)(SceneObject& o, Collider& c);
    void (*back)(SceneObject& o, Collider& c);
  };
  const Case cases[] = {
      {"collider disabled", [](SceneObject&, Collider& c) { c.SetEnabled(false); },
       [](SceneObject&, Collider& c) { c.SetEnabled(true); }},
      {"object deactivated", [](SceneObject& o, Collider&) { o.SetActive(false); },
       [](SceneObject& o, Collider&) { o.SetActive(true); }},
  };
  for (const Case& c : cases) {
    for (bool triggerLeaves : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (triggerLeaves ? ", the trigger's" : ", the mover's"));
      World w{WorldOptions{0.02}};
      std::vector<std::string> lines;
      SceneObject& door = w.CreateObject("Door");
      door.AddComponent<TriggerLog>(lines);
      auto& doorBox = door.AddComponent<BoxCollider>();
      doorBox.isTrigger = true;
      SceneObject& player = w.CreateObject("Player");
      player.AddComponent<TriggerLog>(lines);
      player.AddComponent<Rigidbody>();
      auto& playerSphere = player.AddComponent<SphereCollider>();
      SceneObject& leaving = triggerLeaves ? door : player;
      // The two colliders have different types, so one branch is cast to Collider& to give the
      // conditional a common type.
      Collider& leavingCollider = triggerLeaves ? static_cast<Collider&>(doorBox) : playerSphere;

      // Starts the overlap. Its enter and stay lines are then cleared so that only what follows
      // the leaving is checked.
      w.Step();
      lines.clear();
      c.leave(leaving, leavingCollider);
      // Two steps, so an exit that came one step late would be caught too.
      w.Step();
      w.Step();
      EXPECT_EQ(lines, Lines{});
      c.back(leaving, leavingCollider);
      w.Step();
      // The pair starts over with an enter even though neither object has moved: the earlier
      // overlap was forgotten, not paused.
      EXPECT_EQ(lines, (Lines{"Door enter Player", "Player enter Door", "Door stay Player", "Player stay Door"}));
    }
  }
}

// Unlike moving away, destruction gives the door no exit, so code that counts enters against exits
// cannot rely on one here.
TEST_F(TriggerTest, DestroyedCollidersLeaveWithoutExit) {
  TriggerBox("Door", Vec3{0, 0, 0});
  SphereCollider& player = Mover("Player", Vec3{0, 0, 0});
  Step();
  // Only marks the object. It takes part in the next step once more and is gone after that frame,
  // so the player reference must not be used beyond it.
  world.Destroy(player.sceneObject());
  EXPECT_EQ(Step(), (Lines{"Door stay Player", "Player stay Door"}));  // destruction waits for the frame's end
  EXPECT_EQ(Step(), Lines{});
}

// Switches the other side off from inside a callback.
class Disabler : public Component {
 public:
  // Switches off only the other collider; the object it sits on stays active.
  void OnTriggerEnter(Collider& other) override { other.SetEnabled(false); }
};

// A pair is checked again between its callbacks: once one side is disabled, the calls still to
// come for that pair are dropped.
TEST_F(TriggerTest, APairEndedInsideACallbackHearsNoMore) {
  BoxCollider& door = TriggerBox("Door", Vec3{0, 0, 0});
  // Added after the door's log, so the enter is written before the mover is switched off.
  door.sceneObject().AddComponent<Disabler>();
  Mover("Player", Vec3{0, 0, 0});
  Mover("Enemy", Vec3{0, 0, 0});
  // The door hears each enter, switches the mover off, and the mover's own
  // object hears nothing.
  EXPECT_EQ(Step(), (Lines{"Door enter Player", "Door enter Enemy"}));
  // Both movers are still switched off, so there is neither a stay nor a late exit.
  EXPECT_EQ(Step(), Lines{});
}

// Throws from a callback: only that call ends.
class Thrower : public Component {
 public:
  void OnTriggerEnter(Collider&) override { throw InvalidOperation("boom"); }
};

// The exception must not stop the door's other components, the player's side of the pair, or the
// stay in the same step.
TEST_F(TriggerTest, AFailingCallbackEndsOnlyItself) {
  BoxCollider& door = TriggerBox("Door", Vec3{0, 0, 0});
  door.sceneObject().AddComponent<Thrower>();
  // The door now has one log on each side of the thrower and writes each of its lines twice. Only
  // the second log can show that components after the failing one are still called.
  door.sceneObject().AddComponent<TriggerLog>(log);  // a second log after the thrower
  Mover("Player", Vec3{0, 0, 0});
  // A failed enter does not cancel the stay that follows it.
  EXPECT_EQ(Step(), (Lines{"Door enter Player", "Door enter Player", "Player enter Door", "Door stay Player",
                           "Door stay Player", "Player stay Door"}));
}

// The crate's collider exists and has been through a step before anything makes it move, so its
// standing as a mover has to be worked out again when the Agent arrives.
TEST_F(TriggerTest, AMoverAddedToAStillObjectStartsToCount) {
  TriggerBox("Door", Vec3{0, 0, 0});
  SceneObject& crate = Object("Crate", Vec3{0, 0, 0});
  crate.AddComponent<BoxCollider>();
  EXPECT_EQ(Step(), Lines{});
  crate.AddComponent<Agent>();
  EXPECT_EQ(Step(), (Lines{"Door enter Crate", "Crate enter Door", "Door stay Crate", "Crate stay Door"}));
}

// The trigger stays enabled and only loses its size, so the overlap ends as it does when a mover
// walks out, with an exit on both sides.
TEST_F(TriggerTest, AShrinkingTriggerLetsGoWithAnExit) {
  BoxCollider& wave = TriggerBox("Wave", Vec3{0, 0, 0});
  Mover("Enemy", Vec3{0, 0, 0});
  Step();
  // The point that is left still lies inside the enemy's sphere, yet a box with no size counts as
  // overlapping nothing.
  wave.transform().SetLocalScale(Vec3{0, 0, 0});
  EXPECT_EQ(Step(), (Lines{"Wave exit Enemy", "Enemy exit Wave"}));
}

}  // namespace
