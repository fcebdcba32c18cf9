/*
 * Keeps a run's tally, words it as one line and builds a bot by name. Count compares the level's
 * state with what it remembered from its last call, so a catch or the escape is logged once.
 * Summary judges the result with lastDone_, which a bot has to move forward as its tasks succeed.
 */
#include "app/Bot.hpp"

#include <algorithm>
#include <cstdio>

#include "app/AutoplayBot.hpp"
#include "app/NoviceBot.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/PlayerMovement.hpp"

namespace app {
namespace {
constexpr double kStuckRunSeconds = 300.0;  // no task ended for this long: the run was stuck
}

void Bot::Count(const engine::World& world, const PlayerMovement* me, const GameManager* manager, const char* doing) {
  const engine::Clock& clock = world.clock();
  tally_.frames = clock.frameCount;
  tally_.gameTime = clock.gameTime;
  if (!me) return;
  // The set outlives a reload, so a cell with the same coordinates in the next level adds nothing.
  if (MazeCell* cell = me->GetPlayerCell()) cells_.insert({cell->coordinates.x, cell->coordinates.z});
  tally_.cellsReached = static_cast<int>(cells_.size());
  // Only the change from false to true counts: IsCatched read as false, true, true, false, true
  // makes two catches.
  if (me->IsCatched && !wasCatched_) {
    ++tally_.catches;
    if (manager && manager->jumpScareFinal && manager->jumpScareFinal->ActiveSelf()) ++tally_.gameOvers;
    engine::Log::Info("bot: caught (" + std::to_string(tally_.catches) + ")" + (me->IsHidden ? " in a locker" : "") +
                      " during " + doing);
  }
  wasCatched_ = me->IsCatched;
  if (Inventory::instance) tally_.candies = std::max(tally_.candies, Inventory::instance->CandiesCount);
  // The escaped flag latches, so the frame and time stay those of the first sighting.
  if (!tally_.escaped && manager && manager->endGameScreen && manager->endGameScreen->ActiveSelf()) {
    tally_.escaped = true;
    tally_.escapeFrame = clock.frameCount;
    tally_.escapeTime = Timer::instance ? Timer::instance->Time() : manager->GameTime();
    char line[160];
    std::snprintf(line, sizeof line, "bot: escaped the level at frame %lld, escape time %.1f s",
                  static_cast<long long>(clock.frameCount), tally_.escapeTime);
    engine::Log::Info(line);
  }
}

bool Bot::OutOfLivesNow() {
  // A game over earlier in the run starts the level over with its lives
  // back; only the final scare still up says the lives ran out.
  const GameManager* gm = GameManager::instance;
  return gm && gm->jumpScareFinal && gm->jumpScareFinal->ActiveSelf();
}

std::string Bot::Summary(const engine::World& world) {
  // Count last ran before the world's final step, so both figures are taken afresh here.
  tally_.frames = world.clock().frameCount;
  tally_.gameTime = world.clock().gameTime;
  char line[320];
  std::string outcome;
  // The first match wins: with the last task done at 500 s and the run ending at 850 s, the gap of
  // 350 s reads as stuck even if the final scare is up. A run that finished no task measures from
  // 0.
  if (tally_.escaped) {
    char e[64];
    std::snprintf(e, sizeof e, "yes (escape time %.1f s)", tally_.escapeTime);
    outcome = e;
  } else if (tally_.gameTime - lastDone_ > kStuckRunSeconds) {
    outcome = "no (stuck)";
  } else if (OutOfLivesNow()) {
    outcome = "no (caught out of lives)";
  } else {
    outcome = "no (cap)";
  }
  std::snprintf(line, sizeof line,
                "bot: frames %lld, game time %.1f s, cells reached %d, cabinets opened %d, candies %d, catches %d, "
                "game overs %d, escaped %s",
                static_cast<long long>(tally_.frames), tally_.gameTime, tally_.cellsReached, tally_.cabinetsOpened,
                tally_.candies, tally_.catches, tally_.gameOvers, outcome.c_str());
  return line;
}

std::unique_ptr<Bot> MakeBot(const std::string& skill, uint32_t seed) {
  if (skill == "expert") return std::make_unique<AutoplayBot>(seed);
  if (skill == "novice") return std::make_unique<NoviceBot>(seed);
  return nullptr;
}

}  // namespace app
