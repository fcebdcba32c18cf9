// The frame order and the component lifecycle that game code is written
// against.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"

using namespace engine;

namespace {

// Points to the running test's log and is null between tests. TearDown clears it before the
// fixture's members are destroyed, so callbacks made while the world is torn down are dropped and
// not recorded.
std::vector<std::string>* journal = nullptr;

void Note(const std::string& s) {
  if (journal) journal->push_back(s);
}

// Writes each lifecycle callback to the journal as tag.Name, so tests can compare the exact order
// of calls across several objects.
class Probe : public Component {
 public:
  explicit Probe(std::string tag) : tag_(std::move(tag)) {}
  void Awake() override { Note(tag_ + ".Awake"); }
  void OnEnable() override { Note(tag_ + ".OnEnable"); }
  void Start() override { Note(tag_ + ".Start"); }
  void Update() override { Note(tag_ + ".Update"); }
  void LateUpdate() override { Note(tag_ + ".LateUpdate"); }
  void FixedUpdate() override { Note(tag_ + ".FixedUpdate"); }
  void OnDisable() override { Note(tag_ + ".OnDisable"); }
  void OnDestroy() override { Note(tag_ + ".OnDestroy"); }

 private:
  std::string tag_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &log; }
  void TearDown() override { journal = nullptr; }
  std::vector<std::string> log;
  // The frame is as long as one physics step, so an unscaled frame gives one FixedUpdate.
  World world{WorldOptions{0.02}};
};

// The tag is taken by value because the coroutine outlives the call that made it; a reference to
// the caller's temporary would dangle. It waits before it notes, so its first entry comes with a
// resumption and not with the start.
Routine NoteEachFrame(std::string tag) {
  for (;;) {
    co_await NextFrame();
    Note(tag);
  }
}

Routine NoteAtEndOfFrame() {
  for (;;) {
    co_await EndOfFrame();
    Note("EndOfFrame");
  }
}

}  // namespace

TEST_F(LifecycleTest, FrameRunsStepsInTheDocumentedOrder) {
  auto& o = world.CreateObject("o");
  auto& p = o.AddComponent<Probe>("p");
  world.Step();  // starts
  p.StartRoutine(NoteEachFrame("Routine"));
  p.StartRoutine(NoteAtEndOfFrame());
  // Drops the entries from waking, starting and the first frame, leaving one complete frame to
  // compare.
  log.clear();
  world.Step();  // 0.02 s: exactly one physics step
  // A routine waiting for the next frame resumes between Update and LateUpdate, and one waiting
  // for the end of the frame comes after both.
  EXPECT_EQ(log, (std::vector<std::string>{"p.FixedUpdate", "p.Update", "Routine", "p.LateUpdate", "EndOfFrame"}));
}

TEST_F(LifecycleTest, AwakeAndEnableAtOnceStartBeforeFirstUpdateOnNextFrame) {
  auto& o = world.CreateObject("o");
  o.AddComponent<Probe>("p");
  // No frame has run yet, so both calls came from within AddComponent.
  EXPECT_EQ(log, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
  log.clear();
  world.Step();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[0], "p.Start");
  world.Step();
  // The second frame must not start the component again.
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.Start"), 1);
}

TEST_F(LifecycleTest, BuiltObjectsAreWiredBeforeTheyWake) {
  struct Reader : Component {
    int designerValue = 0;
    // A value no designer sets, so "has not woken" can be told apart from "woke and read 0".
    int seenInAwake = -1;
    void Awake() override { seenInAwake = designerValue; }
  };
  Reader* r = nullptr;
  {
    // Holds back Awake until the scope closes. Without it, AddComponent would wake the reader at
    // once and it would see 0 instead of the 7 assigned afterwards.
    World::BuildScope build(world);
    auto& o = world.CreateObject("o");
    r = &o.AddComponent<Reader>();
    r->designerValue = 7;
    EXPECT_EQ(r->seenInAwake, -1);  // not awake inside the build
  }
  EXPECT_EQ(r->seenInAwake, 7);
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnFirstActivation) {
  // On the heap so that the build can be ended in the middle of the test while parent and child
  // stay in scope.
  World::BuildScope* build = new World::BuildScope(world);
  auto& parent = world.CreateObject("parent");
  auto& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>("c");
  // Must come before the build ends. The child's own flag stays on, but under an inactive parent
  // it does not wake until the parent is activated.
  parent.SetActive(false);
  delete build;
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdatesAndStartWaitsForEnable) {
  auto& o = world.CreateObject("o");
  auto& p = o.AddComponent<Probe>("p");
  // Disabled before any frame has run, so Start is still owed. Enabling calls OnEnable at once,
  // but Start waits for the next frame and so is the second entry.
  p.SetEnabled(false);
  log.clear();
  world.RunFrames(3);
  EXPECT_TRUE(log.empty());
  p.SetEnabled(true);
  EXPECT_EQ(log, (std::vector<std::string>{"p.OnEnable"}));
  world.Step();
  EXPECT_EQ(log[1], "p.Start");
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrameAndEmptiesReferences) {
  struct Killer : Component {
    SceneObject* victim = nullptr;
    bool aliveAfterDestroy = false;
    void Update() override {
      if (!victim) return;
      // Only requests the destruction: the victim still counts as alive for the rest of this call.
      // The pointer is then cleared, so a later Update does not use an object that is gone.
      world().Destroy(*victim);
      aliveAfterDestroy = victim->IsAlive();
      victim = nullptr;
    }
  };
  auto& victim = world.CreateObject("victim");
  auto& child = world.CreateObject("child", &victim.transform());
  auto& probe = child.AddComponent<Probe>("v");
  // Both references lead to the child, not to the destroyed parent, so they show that destruction
  // reaches the whole subtree.
  Ref<Probe> ref(probe);
  Ref<Transform> childTransform(child.transform());
  auto& k = world.CreateObject("killer").AddComponent<Killer>();
  k.victim = &victim;
  world.Step();
  EXPECT_TRUE(k.aliveAfterDestroy);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(childTransform);
  // Using an emptied reference throws instead of reaching into a destroyed object.
  EXPECT_THROW(ref->enabled(), MissingReference);
  EXPECT_EQ(log.back(), "v.OnDestroy");
  EXPECT_NE(std::find(log.begin(), log.end(), "v.OnDisable"), log.end());
  EXPECT_EQ(world.FindByName("child", true), nullptr);
}

TEST_F(LifecycleTest, DestroyingOneComponentKeepsTheObject) {
  auto& o = world.CreateObject("o");
  auto& p = o.AddComponent<Probe>("p");
  Ref<Probe> ref(p);
  world.Destroy(p);
  // As with whole objects, the component stays reachable until the frame ends.
  EXPECT_TRUE(ref);
  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(o.IsAlive());
}

TEST_F(LifecycleTest, AnErrorEndsOnlyItsCall) {
  struct Faulty : Component {
    int updates = 0;
    void Update() override {
      // Counted before the throw, so the total shows how often Update was entered.
      ++updates;
      throw IndexOutOfRange();
    }
  };
  auto& bad = world.CreateObject("Bad Object").AddComponent<Faulty>();
  world.CreateObject("good").AddComponent<Probe>("good");
  Log::Clear();
  world.RunFrames(2);
  // Two calls in two frames: the error does not disable the component, and the other object is
  // still updated in both.
  EXPECT_EQ(bad.updates, 2);
  EXPECT_EQ(std::count(log.begin(), log.end(), "good.Update"), 2);
  EXPECT_TRUE(Log::Contains("'Bad Object' Update", LogLevel::Error));
}

TEST_F(LifecycleTest, PhysicsStepsFollowScaledTime) {
  auto& p = world.CreateObject("o").AddComponent<Probe>("p");
  (void)p;
  world.Step();
  log.clear();
  // The half step left over is carried on, not lost: 0.05 s holds two steps of 0.02, and the rest
  // completes a third in the next frame, giving five over 0.1 s.
  world.SetFixedFrameTime(0.05);  // 2.5 steps per frame
  world.RunFrames(2);             // 0.1 s: five steps
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.FixedUpdate"), 5);
  Time::SetTimeScale(0.0001f);
  log.clear();
  // Ten frames add only 10 × 0.05 × 0.0001 = 0.00005 s of game time, far too little for another
  // step.
  world.RunFrames(10);
  EXPECT_EQ(std::count(log.begin(), log.end(), "p.FixedUpdate"), 0);
}

TEST_F(LifecycleTest, ClockAdvancesScaledAndRealTime) {
  world.Step();
  // Set after one full-speed frame, so the clocks part: game time is 0.02 + 0.01 = 0.03, real time
  // 0.02 + 0.02 = 0.04.
  Time::SetTimeScale(0.5f);
  world.Step();
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.01f);
  EXPECT_FLOAT_EQ(Time::UnscaledDeltaTime(), 0.02f);
  EXPECT_NEAR(Time::GameTime(), 0.03, 1e-9);
  EXPECT_NEAR(Time::RealTime(), 0.04, 1e-9);
  EXPECT_EQ(Time::FrameCount(), 2);
}

TEST_F(LifecycleTest, DeactivationDisablesTheSubtreeInOrder) {
  auto& parent = world.CreateObject("parent");
  parent.AddComponent<Probe>("a");
  auto& child = world.CreateObject("child", &parent.transform());
  child.AddComponent<Probe>("b");
  log.clear();
  parent.SetActive(false);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
  // The child's own flag is untouched; it is inactive only through its parent.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  log.clear();
  // The child is already disabled, so this logs nothing. It does keep b out when the parent
  // returns, leaving a.OnEnable as the only entry.
  child.SetActive(false);
  parent.SetActive(true);
  EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(LifecycleTest, FindWithTagSkipsInactiveObjects) {
  auto& a = world.CreateObject("a");
  a.SetTag("Player");
  auto& b = world.CreateObject("b");
  b.SetTag("Player");
  // Both objects match, and the one created first is found.
  EXPECT_EQ(world.FindWithTag("Player"), &a);
  a.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Player"), &b);
  b.SetActive(false);
  EXPECT_EQ(world.FindWithTag("Player"), nullptr);
}

TEST_F(LifecycleTest, UnloadKeepsObjectsMarkedKept) {
  auto& kept = world.CreateObject("kept");
  world.KeepAcrossLoads(kept);
  auto& gone = world.CreateObject("gone");
  Ref<SceneObject> keptRef(kept), goneRef(gone);
  // Takes effect before it returns: the reference is empty without a further frame, unlike after
  // Destroy.
  world.UnloadScene();
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(goneRef);
}
