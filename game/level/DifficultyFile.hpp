#pragma once
// The difficulty file (levels/difficulty.json): for each difficulty, the
// designer values it sets over every level's own, in the level file's form.
//
//   {
//     "practice": {"enemy": false},                 // no enemy at all
//     "easy":   {"components": {"RipperAI": {"chaseSpeed": 0.95, "respawnDistance": 6},
//                               "FootSteps": {"maxStepNoiseDistance": 2.5},
//                               "GameManager": {"playerLifes": 4}}},
//     "normal": {"components": {...}},
//     "hard":   {"components": {...}}
//   }
//
// All four are required. A difficulty may set the enemy (RipperAI, every
// key), what it hears (FootSteps, MazeDoor) and the player's lives
// (GameManager.playerLifes), each read with the level file's checks; a
// key it leaves out keeps the level's value. Read strictly, like a level
// file: a fault names the file, the place and the reason.
#include <array>
#include <memory>
#include <string>

#include "game/flow/Difficulty.hpp"
#include "game/level/LevelFile.hpp"

class DifficultyLevels {
 public:
  // Every difficulty keeps the level as it is (tests, tools).
  DifficultyLevels();
  ~DifficultyLevels();
  DifficultyLevels(const DifficultyLevels&);
  DifficultyLevels& operator=(const DifficultyLevels&);

  // `level` as played at `d`: its values with d's over them.
  LevelData Apply(const LevelData& level, Difficulty d) const;
  bool HasEnemy(Difficulty d) const;
  const std::string& File() const { return file_; }

  // Raise LevelFileError.
  static DifficultyLevels Parse(const std::string& text, const std::string& fileName);
  static DifficultyLevels Read(const std::string& path);

 private:
  struct Overlay;
  std::array<std::shared_ptr<const Overlay>, 4> overlays_;
  std::string file_;
};
