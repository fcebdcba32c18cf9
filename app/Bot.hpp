#pragma once
// What every autoplay bot shares: it acts once a frame, before the world
// steps, through the platform's input path only, and keeps a tally of the
// run that ends in one summary line. Two bots play: the expert
// (AutoplayBot), which reads the whole level, and the novice (NoviceBot),
// which knows only what its screen has shown it.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace engine {
class Platform;
class World;
}  // namespace engine
class GameManager;
class PlayerMovement;

namespace app {

class Bot {
 public:
  virtual ~Bot() = default;

  // Looks at the state the last frame left and hands this frame's events to
  // the platform. Call it once before each step of the world.
  virtual void Act(engine::Platform& platform, engine::World& world) = 0;

  // What the run came to, for the summary line and the benchmarks.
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

 protected:
  // Counts what the level shows this frame: the cell stood on, a catch (and
  // whether it was the last life), the candies held, the escape. `doing`
  // names the bot's task for the log.
  void Count(const engine::World& world, const PlayerMovement* me, const GameManager* manager, const char* doing);
  static bool OutOfLivesNow();
  // A reloaded level: a catch still showing is not counted again.
  void NewLevel() { wasCatched_ = false; }

  Tally tally_;
  double lastDone_ = 0;  // game time a task last came to its end

 private:
  std::set<std::pair<int, int>> cells_;  // every cell stood on in the run
  bool wasCatched_ = false;
};

// "expert" or "novice"; anything else gives null. `seed` seeds the bot's own
// generator, so a bot run grows the same maze as any run with that seed.
std::unique_ptr<Bot> MakeBot(const std::string& skill, uint32_t seed);

}  // namespace app
