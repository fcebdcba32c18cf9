#pragma once
// Loads the laid-out level scene from a level text, as the program does from
// its file; the generated level it registers beside it is a bare 2 x 2 one.
// The caller clears the scene list when done (SceneManager::ClearRegistry).
#include <cstdint>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/content/LevelScenes.hpp"

inline void LoadLaidOutLevel(engine::World& world, const char* laidOut, uint32_t seed) {
  static const char* kGenerated = R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [2, 2]}}})";
  RegisterLevelScenes(ParseLevel(kGenerated, "generated.json"), ParseLevel(laidOut, "laid-out.json"));
  engine::Random::Shared().Seed(seed);
  world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
}
