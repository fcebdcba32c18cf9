#pragma once
// The novice autoplay bot: a person new to the game, with one finger. It
// plays through the same input path as the expert (pointer events handed to
// the platform) but knows only what its screen has shown it.
//
// What it sees. Each frame it looks through the camera that draws the
// picture: a cell, a cabinet, a clock, a locker, the candy lock or the exit
// is seen when its centre falls inside the picture and it is drawn (a
// hidden room's cells are not). A seen cell shows its sides (walls and
// openings). The enemy is seen while its centre is in the picture and its
// body is drawn, and heard while its running steps sound or its chase
// music plays. What it knows of the level is what it has seen since it was
// first given control in this level (the grown maze's intro shows the maze
// whole, too far and fast to learn); a reload after the last life starts it
// afresh.
//
// How it is slow and loose. Whatever it sees or hears reaches its
// decisions 0.25 s later (kReaction), and it presses a button 0.25 s after
// the button has grown in. Its joystick direction wanders a few degrees
// either side of where it means to go, and it always pushes the stick full
// out, except on the last stretch to a thing it will use.
//
// Its rules, in order, each frame:
//   1. Caught, held or paused: the finger lifts and it waits.
//   2. Hidden in a locker (walked into one): out after 2 s, unless the
//      enemy is in sight or heard.
//   3. The enemy seen or heard within 4 units, or its chase music on: run.
//      It runs to the known cell, 2 to 8 cells away along what it knows,
//      that is farthest from where it last saw or heard the enemy, not
//      past it and not a dead end it can see (with none, through the
//      opening of its cell that leads farthest from it), looking again
//      every second; it runs until it has neither seen nor heard the enemy
//      for 3 s.
//   4. The lock open and the exit seen: to the exit and down.
//   5. All candies held and the lock seen, and either a clock read for
//      every candy or nothing left to explore and no clock it has seen
//      left unread: to the lock; it sets the
//      pairs in the order its clocks told (a candy whose clock it never
//      read goes to the end), and when that gives no flip and the lock
//      stays shut, it flips pairs at random.
//   6. The nearest seen cabinet not yet opened (while candies are missing)
//      or seen clock not yet read, along the cells it knows: go and use it.
//   7. Else the nearest cell it knows with an opening to a cell it has not
//      seen: go there and through, thinking again every half second as
//      new cells come into view.
//   8. Else the nearest known cell it has not stood in yet (things at the
//      picture's edge show themselves there), else a known cell at random.
// Ways are planned over the cells it has seen; the last metres around
// furniture follow the navigation mesh only where it lies on seen cells,
// and a push that would face the player into a locker it passes loses that
// part (it hides only by mistake). A target it cannot reach after three
// tries waits 40 s.
#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Bot.hpp"
#include "app/BotFinger.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Random.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"

namespace engine {
class Camera;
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

namespace app {

class NoviceBot : public Bot {
 public:
  // Seconds from seeing or hearing a thing to acting on it.
  static constexpr double kReaction = 0.25;

  explicit NoviceBot(uint32_t seed = 1) : random_(seed) {}

  void Act(engine::Platform& platform, engine::World& world) override;

  // What it knows, and since when it has known it (for tests and the log).
  bool KnowsCell(IntVector2 coordinates) const;
  bool Knows(const void* thing) const;
  int KnownCells() const;
  // The enemy as its decisions see it now (kReaction late): in sight or
  // heard, and where.
  bool EnemyPerceived() const { return belief_.perceived; }

 private:
  enum class Task { None, Cabinet, Clock, Lock, Exit, Explore, Flee, Roam };

  struct KnownCell {
    engine::Ref<MazeCell> cell;
    double since = 0;
    uint8_t open = 0;  // bit d: the side in direction d is an opening
    int sides = 0;     // sides it has shown (fewer while the maze grows)
    bool stoodIn = false;
  };
  struct Sighting {
    double at = 0;
    bool perceived = false;
    bool chaseMusic = false;
    engine::Vec3 position{0, 0, 0};
  };

  void NewLevelSeen();
  void Look();
  bool OnScreen(engine::Vec3 p) const;
  void See(const void* thing);
  bool Known(const void* thing) const;
  void UpdateBelief();

  // Cells it knows, as a grid graph.
  IntVector2 CellOf(engine::Vec3 p) const;
  const KnownCell* Cell(IntVector2 c) const;
  // Steps along known cells from `from` to every known cell (BFS).
  std::map<std::pair<int, int>, int> Distances(IntVector2 from) const;
  std::vector<IntVector2> Route(IntVector2 from, IntVector2 to) const;

  bool InDanger() const;
  void Flee();
  void ChooseTask();
  void StartTask(Task task, engine::Vec3 target, float near, const void* thing);
  void EndTask(bool done);
  enum class Walk { Walking, Arrived, Stuck };
  Walk WalkStep();
  void Steer(engine::Vec3 direction, float deflection);
  void RunTask();

  engine::Random random_;
  engine::Platform* platform_ = nullptr;
  engine::World* world_ = nullptr;
  PlayerMovement* me_ = nullptr;
  GameManager* manager_ = nullptr;
  engine::Ref<GameManager> level_;  // empty once that level is gone: a reload forgets
  BotFinger finger_;
  double now_ = 0;
  float aspect_ = 16.0f / 9.0f;
  engine::Mat4 viewProjection_{1};
  bool haveCamera_ = false;

  // What the level holds, found once when its deal is done; only what has
  // been on screen is known.
  bool listed_ = false;
  bool playing_ = false;  // has had control of the player in this level
  std::vector<engine::Ref<Cabinet>> cabinets_;
  std::vector<engine::Ref<Clock>> clocks_;
  std::vector<engine::Ref<Locker>> lockers_;
  engine::Ref<CandyLock> lock_;
  engine::Ref<engine::SceneObject> exit_;

  std::map<std::pair<int, int>, KnownCell> cells_;
  std::map<const void*, double> seen_;  // thing, game time first seen
  std::set<const Clock*> clocksRead_;
  std::vector<std::pair<const Candy*, int>> clockTimes_;
  std::vector<std::pair<const void*, double>> skipped_;  // target, until game time
  engine::Vec3 origin_{0, 0, 0};  // the centre of cell (0, 0)
  float spacing_ = 1;

  std::deque<Sighting> sightings_;
  Sighting belief_;
  double lastPerceived_ = -1e9;
  engine::Vec3 lastEnemyAt_{0, 0, 0};

  Task task_ = Task::None;
  int phase_ = 0;
  int phaseFrames_ = 0;
  double phaseSince_ = 0;
  int tries_ = 0;
  const void* thing_ = nullptr;
  engine::Vec3 target_{0, 0, 0};
  float near_ = 0.1f;
  double bestDistance_ = 0;
  double lastProgress_ = 0;
  double chosenAt_ = 0;
  bool rethinking_ = false;
  Task rethought_ = Task::None;
  int stucks_ = 0;
  int nudgeFrames_ = 0;
  engine::Vec3 nudge_{0, 0, 0};
  double hiddenSince_ = 0;
  bool wasHidden_ = false;

  // The hand's wander: an angle that drifts towards a new draw now and then.
  float aimError_ = 0;
  float aimErrorGoal_ = 0;
  double aimErrorUntil_ = 0;
};

}  // namespace app
