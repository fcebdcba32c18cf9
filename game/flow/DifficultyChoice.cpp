#include "game/flow/DifficultyChoice.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "engine/storage/Settings.hpp"

namespace {

std::optional<Difficulty>& RunDifficulty() {
  static std::optional<Difficulty> d;
  return d;
}

}  // namespace

Difficulty CurrentDifficulty() {
  if (RunDifficulty()) return *RunDifficulty();
  const std::string stored = engine::Settings::GetString(kDifficultyKey);
  if (stored.empty()) return Difficulty::Normal;
  if (auto d = ParseDifficulty(stored)) return *d;
  engine::Log::Warning("settings: difficulty '" + stored + "' is not practice, easy, normal or hard; playing normal");
  return Difficulty::Normal;
}

bool ChooseDifficulty(Difficulty d) {
  const bool kept = engine::Settings::SetString(kDifficultyKey, DifficultyName(d));
  // The choice made in the game outranks the one the run started with, and
  // holds for the run when it cannot be kept.
  if (RunDifficulty() || !kept) RunDifficulty() = d;
  return kept;
}

void SetRunDifficulty(std::optional<Difficulty> d) { RunDifficulty() = d; }
