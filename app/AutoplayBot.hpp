#pragma once
// The autoplay bot: plays a level to its end as a person with one finger
// would. It reads the game's state to decide, and acts only through window
// events handed to the platform's Deliver, like the window's own: it drags
// the joystick along navigation paths, holds the interact button at
// cabinets, holds the look button at clocks and remembers what they show,
// taps the candy lock open and its pairs into the order the clocks told,
// and walks through the opened exit door. Targets near the enemy wait.
// When the enemy chases, it runs through the doors to where most path lies
// between them; when the enemy walks its way unawares, it slips into a
// locker close by and steps out once it has passed (not after the enemy has
// found players in lockers a few times: it then searches them).
// After a catch it waits for the respawn and carries on; after a game over
// it plays the reloaded level from the start.
//
// Because its events go through Deliver, a recording of a bot run (--record)
// replays without the bot. It draws from a generator of its own, so a bot
// run grows the same maze as any other run with the same seed.
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Math.hpp"
#include "engine/platform/InputScript.hpp"

namespace engine {
class Platform;
class SceneObject;
class World;
}  // namespace engine
class Cabinet;
class Candy;
class CandyLock;
class Clock;
class GameManager;
class Locker;
class MazeCell;
class PlayerMovement;
class UIButton;

namespace app {

class AutoplayBot {
 public:
  explicit AutoplayBot(uint32_t seed = 1) : random_(seed) {}

  // Looks at the state the last frame left and hands this frame's events to
  // the platform. Call it once before each step of the world.
  void Act(engine::Platform& platform, engine::World& world);

  // What the run came to, for the summary line and the benchmark.
  struct Tally {
    int64_t frames = 0;
    double gameTime = 0;
    int cellsReached = 0;
    int cabinetsOpened = 0;
    int candies = 0;
    int catches = 0;
    int gameOvers = 0;
    bool escaped = false;
    double escapeTime = 0;  // the escape timer when it stopped
    int64_t escapeFrame = 0;
  };
  const Tally& tally() const { return tally_; }
  // One line: frames, game time, cells, cabinets, candies, catches, game
  // overs and whether it escaped (or why not: stuck, out of lives, cap).
  std::string Summary(const engine::World& world);

 private:
  enum class Task { None, Cabinet, Clock, Lock, Exit, Hide, Flee, Roam };
  enum class Walk { Walking, Arrived, Stuck };

  // Finger: pointer 0 in drawable pixels (bottom-left origin, y up).
  void Send(engine::WindowEvent::Kind kind, engine::Vec2 at);
  void Press(engine::Vec2 at);
  void MoveTo(engine::Vec2 at);
  void Lift();
  // Drags the joystick towards `direction` on the ground.
  void Push(engine::Vec3 direction, float deflection);
  // A task's approach: a short push towards `facing` turns the player to
  // what it will use, then the finger lifts and the task's next phase begins.
  void StepUpTo(engine::Vec3 facing);
  engine::Vec2 ButtonCentre(const UIButton& button) const;
  bool ButtonShown(const UIButton& button) const;

  void Observe();
  void Forget();
  static bool OutOfLivesNow();
  void ChooseTask();
  void StartTask(Task task, engine::Vec3 target, float near);
  void EndTask(bool done);
  Walk WalkStep(float near);
  void Nudge();
  bool InDanger() const;
  float PathLength(engine::Vec3 from, engine::Vec3 to) const;
  void ChooseShelter();
  bool HideFromPatrol();
  void RunTask();
  void ReadClock(const Clock& clock);
  void SolveLock(CandyLock& lock);

  engine::Random random_;
  engine::Platform* platform_ = nullptr;
  engine::World* world_ = nullptr;
  PlayerMovement* me_ = nullptr;
  GameManager* manager_ = nullptr;
  const void* level_ = nullptr;  // the level manager last seen: a reload forgets

  // The finger.
  bool down_ = false;
  bool onStick_ = false;
  int deadPushes_ = 0;
  engine::Vec2 fingerAt_{0, 0};

  // The task and its phase.
  Task task_ = Task::None;
  int phase_ = 0;
  int phaseFrames_ = 0;
  int tries_ = 0;
  engine::Vec3 target_{0, 0, 0};
  float near_ = 0.1f;
  engine::Ref<Cabinet> cabinet_;
  engine::Ref<Clock> clock_;
  engine::Ref<Locker> locker_;
  engine::Ref<MazeCell> roam_;
  double bestDistance_ = 0;
  double lastProgress_ = 0;
  int nudgeFrames_ = 0;
  int stucks_ = 0;
  engine::Vec3 nudge_{0, 0, 0};
  double lastDone_ = 0;     // game time a task last came to its end
  double hiddenSince_ = 0;
  bool wasHidden_ = false;
  float creep_ = 0.6f;  // the joystick's deflection when not chased

  // What it has learnt in this level.
  std::vector<std::pair<const Candy*, int>> clockTimes_;  // candy, time value
  std::vector<const Clock*> clocksRead_;
  std::vector<std::pair<const void*, double>> skipped_;  // target, until game time
  std::set<std::pair<int, int>> cells_;    // every cell stood on in the run
  std::set<std::pair<int, int>> visited_;  // in this level

  bool wasCatched_ = false;
  Tally tally_;
};

}  // namespace app
