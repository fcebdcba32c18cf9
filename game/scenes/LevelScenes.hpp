#pragma once
// The level scenes: a generated level at build index 1 and a laid-out level
// at build index 2, each built from its level file.
#include "game/level/DifficultyFile.hpp"
#include "game/level/LevelFile.hpp"

inline constexpr int kGeneratedLevelIndex = 1;
inline constexpr int kLaidOutLevelIndex = 2;

// Registers both builders with the scene list. The files are read before
// this (and refused there when malformed), so building cannot fail on data.
// Each load plays its level at the difficulty chosen then
// (CurrentDifficulty); left out, every difficulty plays the level as it is.
void RegisterLevelScenes(const LevelData& generated, const LevelData& laidOut,
                         const DifficultyLevels& difficulties = DifficultyLevels());
