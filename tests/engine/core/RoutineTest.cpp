// Timed routines: when each kind of wait resumes, and how stopping works.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.hpp"

using namespace engine;

namespace {

// An empty component: a routine needs an owner to start on, and this one adds no behaviour of its
// own to the frames.
struct Host : Component {};

// Records the frame on which each step of a routine ran.
struct Trace {
  // One entry per Mark, so the size counts the steps that ran, and the first entry is the frame of
  // the StartRoutine call if the routine marks before its first wait.
  std::vector<int64_t> frames;
  void Mark() { frames.push_back(Time::FrameCount()); }
};

Routine WaitNextFrame(Trace* t) {
  t->Mark();
  co_await NextFrame();
  t->Mark();
}

Routine WaitSeconds(Trace* t, float s) {
  t->Mark();
  co_await Seconds(s);
  t->Mark();
}

Routine WaitRealSeconds(Trace* t, float s) {
  t->Mark();
  co_await RealSeconds(s);
  t->Mark();
}

Routine Forever(Trace* t) {
  for (;;) {
    t->Mark();
    co_await NextFrame();
  }
}

// Frames are 0.1 s long, so a wait of 0.3 s takes three of them. SetUp already runs frame 1, hence
// a routine started in a test body marks 1 first and can resume from frame 2 on.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = &world.CreateObject("host").AddComponent<Host>();
    world.Step();  // frame 1
  }
  World world{WorldOptions{0.1}};
  Host* host = nullptr;
  Trace t;
};

}  // namespace

TEST_F(RoutineTest, StartRunsToTheFirstWaitAtOnce) {
  // No Step lies between this call and the check, so the first mark must be made inside
  // StartRoutine itself.
  host->StartRoutine(WaitNextFrame(&t));
  EXPECT_EQ(t.frames, (std::vector<int64_t>{1}));
  world.Step();
  EXPECT_EQ(t.frames, (std::vector<int64_t>{1, 2}));
}

TEST_F(RoutineTest, SecondsWaitsInScaledTime) {
  struct Case {
    float seconds;
    // Counted as if the routine started on frame 1. Later cases start on later frames, so the
    // check compares differences: 0.3 s gives 4 - 1 = 3 frames. 0.25 s also needs three, as a wait
    // ends on a frame and not between two, and zero or negative waits still take one.
    int64_t resumeFrame;
  } cases[] = {{0.3f, 4}, {0.25f, 4}, {0.1f, 2}, {0.0f, 2}, {-1.0f, 2}};
  for (const Case& c : cases) {
    // The routine keeps a pointer to this trace, so it has to finish before the loop body ends;
    // the ASSERT leaves the test if it has not.
    Trace trace;
    // Also bounds the loop below to ten frames, so a wait that never ends fails the size check
    // instead of hanging the test.
    int64_t start = Time::FrameCount();
    host->StartRoutine(WaitSeconds(&trace, c.seconds));
    while (trace.frames.size() < 2 && Time::FrameCount() < start + 10) world.Step();
    ASSERT_EQ(trace.frames.size(), 2u) << c.seconds;
    EXPECT_EQ(trace.frames[1] - start, c.resumeFrame - 1) << "wait of " << c.seconds;
  }
}

TEST_F(RoutineTest, RealSecondsKeepRunningWhilePaused) {
  // Three frames now add only 0.00003 s of scaled time, far short of 0.3 s, while unscaled time
  // still reaches it in frame 4.
  Time::SetTimeScale(0.0001f);
  Trace scaled;
  host->StartRoutine(WaitRealSeconds(&t, 0.3f));
  host->StartRoutine(WaitSeconds(&scaled, 0.3f));
  world.RunFrames(3);
  EXPECT_EQ(t.frames, (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(scaled.frames.size(), 1u);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
  struct Routines {
    static Routine Run(Trace* t) {
      co_await EndOfFrame();
      t->Mark();
      // Already at the end of frame 2 here, so this wait must last until the end of frame 3 and
      // not complete at once.
      co_await EndOfFrame();
      t->Mark();
    }
  };
  host->StartRoutine(Routines::Run(&t));
  world.Step();
  world.Step();
  EXPECT_EQ(t.frames, (std::vector<int64_t>{2, 3}));
}

TEST_F(RoutineTest, WaitingOnARoutineResumesWhenItFinishes) {
  struct Routines {
    static Routine Inner(Trace* t) {
      co_await Seconds(0.2f);
      t->Mark();
    }
    static Routine Outer(Host* h, Trace* inner, Trace* outer) {
      // Starts Inner from within a running routine, then waits on the handle it returns.
      co_await h->StartRoutine(Inner(inner));
      outer->Mark();
    }
  };
  Trace outer;
  host->StartRoutine(Routines::Outer(host, &t, &outer));
  // Inner needs two frames, which leaves one to spare. The frame number is not checked, only that
  // both marks share it.
  world.RunFrames(3);
  ASSERT_EQ(t.frames.size(), 1u);
  EXPECT_EQ(outer.frames, t.frames);  // same frame, right after
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineResumes) {
  struct Routines {
    static Routine Outer(RoutineHandle target, Trace* t) {
      co_await target;
      t->Mark();
    }
  };
  Trace forever;
  RoutineHandle h = host->StartRoutine(Forever(&forever));
  host->StartRoutine(Routines::Outer(h, &t));
  world.Step();
  EXPECT_TRUE(t.frames.empty());
  // Called between frames 2 and 3. The waiter marks 3, so it is resumed by the next Step and not
  // from inside StopRoutine, which would have given 2.
  host->StopRoutine(h);
  world.Step();
  EXPECT_EQ(t.frames, (std::vector<int64_t>{3}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(RoutineTest, ARoutineStoppingItselfRunsToItsNextWait) {
  struct Routines {
    static Routine Self(Host* h, RoutineHandle* self, Trace* t) {
      // This wait has to come first: the routine runs up to it inside StartRoutine, before the
      // returned handle has been stored in *self.
      co_await NextFrame();
      h->StopRoutine(*self);
      t->Mark();  // still runs
      co_await NextFrame();
      t->Mark();  // never
    }
  };
  RoutineHandle self;
  self = host->StartRoutine(Routines::Self(host, &self, &t));
  world.RunFrames(3);
  EXPECT_EQ(t.frames, (std::vector<int64_t>{2}));
  EXPECT_FALSE(self.IsRunning());
}

TEST_F(RoutineTest, StopAllFromInsideOneOfTheStoppedRoutines) {
  struct Routines {
    static Routine Stopper(Host* h, Trace* t) {
      co_await NextFrame();
      h->StopAllRoutines();
      t->Mark();
      co_await NextFrame();
      t->Mark();
    }
  };
  Trace other, after;
  host->StartRoutine(Routines::Stopper(host, &t));
  host->StartRoutine(Forever(&other));
  world.RunFrames(3);
  EXPECT_EQ(t.frames, (std::vector<int64_t>{2}));
  // The second routine ran when started (frame 1) and is never resumed
  // after the stop in frame 2 (it was due after the stopper).
  EXPECT_EQ(other.frames, (std::vector<int64_t>{1}));
  // The stopper counts as stopped too: it ended at its next wait instead of staying in the list.
  EXPECT_EQ(world.routines().ActiveCount(), 0u);
}

TEST_F(RoutineTest, DeactivationEndsRoutinesButDisablingDoesNot) {
  auto& other = world.CreateObject("other").AddComponent<Host>();
  Trace kept;
  host->StartRoutine(Forever(&t));
  other.StartRoutine(Forever(&kept));
  host->sceneObject().SetActive(false);
  other.SetEnabled(false);
  world.RunFrames(2);
  // Reactivated before one more step, so a routine that was merely paused would show up as a mark
  // in frame 4.
  host->sceneObject().SetActive(true);
  world.Step();
  EXPECT_EQ(t.frames, (std::vector<int64_t>{1}));
  EXPECT_EQ(kept.frames, (std::vector<int64_t>{1, 2, 3, 4}));
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  host->sceneObject().SetActive(false);
  // Empties the log so that the error found below can only come from this start.
  Log::Clear();
  RoutineHandle h = host->StartRoutine(Forever(&t));
  EXPECT_TRUE(h.IsEmpty());
  // Forever marks before its first wait, so an empty trace shows that not even the first part ran.
  EXPECT_TRUE(t.frames.empty());
  EXPECT_TRUE(Log::Contains("inactive", LogLevel::Error));
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutine) {
  struct Routines {
    static Routine Faulty() {
      co_await NextFrame();
      throw MissingReference();
    }
  };
  Log::Clear();
  host->StartRoutine(Routines::Faulty());
  host->StartRoutine(Forever(&t));
  world.RunFrames(2);
  // Marks from frames 1, 2 and 3: the throw in frame 2 neither escapes from the step nor keeps the
  // routine started after it from running.
  EXPECT_EQ(t.frames.size(), 3u);
  EXPECT_TRUE(Log::Contains("'host' routine", LogLevel::Error));
}

TEST_F(RoutineTest, DestroyingTheOwnerEndsItsRoutines) {
  host->StartRoutine(Forever(&t));
  // Takes effect at the end of the next frame, so the routine still runs in frame 2 and is gone in
  // frame 3.
  world.Destroy(host->sceneObject());
  world.RunFrames(2);
  EXPECT_EQ(t.frames, (std::vector<int64_t>{1, 2}));
}

TEST_F(RoutineTest, LongChainsOfImmediateEndsDoNotGrowTheStack) {
  // Each routine waits on the one started before it; the first ends on the
  // next frame and the whole chain unwinds in one pass. Started one by one
  // from here, so only the unwinding could nest.
  struct Routines {
    static Routine First() { co_await NextFrame(); }
    static Routine Then(RoutineHandle previous, int* ended) {
      co_await previous;
      ++*ended;
    }
  };
  int ended = 0;
  RoutineHandle last = host->StartRoutine(Routines::First());
  // The previous routine is still running at each start, so every new one suspends at once.
  // Overwriting last is fine, as the handle waited on lives on as a parameter in the coroutine.
  for (int i = 0; i < 20000; ++i) last = host->StartRoutine(Routines::Then(last, &ended));
  world.Step();
  EXPECT_EQ(ended, 20000);
  EXPECT_FALSE(last.IsRunning());
}
