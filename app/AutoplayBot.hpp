#pragma once
// The expert autoplay bot: plays a level to its end as a practised person
// with one finger would. It reads the whole level's state to decide (every
// cabinet, clock and cell, the enemy wherever it is), and acts only through window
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

#include "app/Bot.hpp"
#include "app/BotFinger.hpp"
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

class AutoplayBot : public Bot {
 public:
  explicit AutoplayBot(uint32_t seed = 1) : random_(seed) {}

  void Act(engine::Platform& platform, engine::World& world) override;

 private:
  enum class Task { None, Cabinet, Clock, Lock, Exit, Hide, Flee, Roam };
  enum class Walk { Walking, Arrived, Stuck };

  void Press(engine::Vec2 at) { finger_.Press(at); }
  void Lift() { finger_.Lift(); }
  void Push(engine::Vec3 direction, float deflection) { finger_.Push(direction, deflection); }
  // A task's approach: a short push towards `facing` turns the player to
  // what it will use, then the finger lifts and the task's next phase begins.
  void StepUpTo(engine::Vec3 facing);
  static engine::Vec2 ButtonCentre(const UIButton& button) { return BotFinger::ButtonCentre(button); }
  static bool ButtonShown(const UIButton& button) { return BotFinger::ButtonShown(button); }

  void Observe();
  void Forget();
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

  BotFinger finger_;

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
  // Found once when the task is chosen.
  engine::Ref<CandyLock> lock_;
  engine::Ref<engine::SceneObject> exit_;
  double bestDistance_ = 0;
  double lastProgress_ = 0;
  int nudgeFrames_ = 0;
  int stucks_ = 0;
  engine::Vec3 nudge_{0, 0, 0};
  double hiddenSince_ = 0;
  bool wasHidden_ = false;
  float creep_ = 0.6f;  // the joystick's deflection when not chased

  // What it has learnt in this level.
  std::vector<std::pair<const Candy*, int>> clockTimes_;  // candy, time value
  std::vector<const Clock*> clocksRead_;
  std::vector<std::pair<const void*, double>> skipped_;  // target, until game time
  std::set<std::pair<int, int>> visited_;  // in this level
};

}  // namespace app
