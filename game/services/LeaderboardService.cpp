/*
 * Keeps one instance alive across scene loads and passes its calls on to the static GamesService.
 * Awake settles which copy stays, and Start, which relies on that, activates the service and signs
 * in. Showing and reporting both turn the difficulty into a board id first, but outside a level
 * they choose it differently.
 */
#include "game/services/LeaderboardService.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardIds.hpp"

LeaderboardService* LeaderboardService::instance = nullptr;

namespace {

// A level keeps the difficulty it was loaded at, though the choice may
// have changed since.
Difficulty InPlay() { return GameManager::instance ? GameManager::instance->difficulty : CurrentDifficulty(); }

}  // namespace

void LeaderboardService::Awake() {
  if (instance != nullptr && instance != this) {
    world().Destroy(sceneObject());
    return;
  }
  world().KeepAcrossLoads(sceneObject());
  instance = this;
}

void LeaderboardService::OnDestroy() {
  // A surplus copy is destroyed as well, and must not clear the pointer to the one that stays.
  if (instance == this) instance = nullptr;
}

void LeaderboardService::Start() {
  if (instance != this) return;  // a copy on its way out
  InitializePlatform();
  SignIn();
}

void LeaderboardService::InitializePlatform() {
  GamesService::Activate();
  GamesService::SetDebugLog(false);
}

void LeaderboardService::SignIn() {
  if (GamesService::IsAuthenticated()) return;
  GamesService::Authenticate([](bool) {});
}

void LeaderboardService::ShowLeaderboardUI() {
  if (GamesService::IsAuthenticated()) {
    const char* board = LeaderboardIds::ForDifficulty(InPlay());
    GamesService::ShowLeaderboardUI(board ? board : LeaderboardIds::leaderboard_leaderboard);
  } else {
    GamesService::Authenticate([](bool) {});
  }
}

void LeaderboardService::ReportScore(int64_t score) {
  // Outside a level this does not ask for the menu's choice, as InPlay does.
  const Difficulty d = GameManager::instance ? GameManager::instance->difficulty : Difficulty::Normal;
  const char* board = LeaderboardIds::ForDifficulty(d);
  // Practice has no board. Returning here also keeps the escape from the report observer, which
  // GamesService would have told.
  if (board == nullptr) {
    engine::Log::Info("practice: the escape time is not kept");
    return;
  }
  GamesService::ReportScore(score, board, [](bool) {});
}
