#pragma once
// The level manager: starts the level (growing the maze from a fresh seed
// when the level asks for it), keeps the play time, pauses, reacts to the
// player's escape and capture, respawns, and leaves the level.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Template.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "game/flow/Difficulty.hpp"

class Maze;
class MazeRoom;
class PlayerMovement;
class RipperAI;
class Ambience;
namespace engine {
class CanvasGroup;
}

// Level reloads reported by the level's controls, for the pacing of the
// advertisements in the main menu. Lives as long as the program.
struct AdCheatDetection {
  static int32_t reloadCount;
};

class GameManager : public engine::Component {
 public:
  static GameManager* instance;
  // Set by the program (--maze-seed): the maze grows from this seed instead
  // of the drawn one; the draw is still made.
  static std::optional<int32_t> mazeSeedOverride;
  // The UTC day (YYYY-MM-DD) when the grown level is that day's maze
  // (its seed in mazeSeedOverride); empty otherwise.
  static std::string dailyMazeDate;

  bool CreateLevel = false;
  bool hideRooms = true;
  int32_t randomSeed = 2;
  uint32_t groundLayer = 0;  // layer mask of the floors
  engine::Template<Maze> mazeTemplate;
  engine::Ref<PlayerMovement> player;
  engine::Ref<engine::SceneObject> enemy;
  engine::Ref<Maze> mazeInstance;
  std::vector<engine::Ref<MazeRoom>> roomsToHide;
  engine::Ref<engine::CanvasGroup> HUD;
  engine::Ref<engine::SceneObject> fadeIn;
  engine::Ref<engine::SceneObject> pauseScreen;
  engine::Ref<engine::SceneObject> endGameScreen;
  engine::Ref<engine::SceneObject> jumpScare;
  engine::Ref<engine::SceneObject> jumpScareFinal;
  engine::Ref<Ambience> ambience;
  engine::Ref<engine::SceneObject> fallCamera;
  engine::Ref<RipperAI> monster;
  engine::Vec3 playerInitPos{0, 0, 0};
  // The difficulty the level was loaded at: the pause panel shows it and
  // the escape time is kept under it.
  Difficulty difficulty = Difficulty::Normal;

  // Scaled seconds of play since the player first had control.
  double GameTime() const { return gameTime_; }
  bool PlayStarted() const { return playStarted_; }
  bool IsPaused() const { return isPaused_; }
  // The player dropped through the exit (EndGame ran) in this level.
  bool HasEscaped() const { return hasEscaped_; }
  int32_t PlayerLifes() const { return playerLifes_; }
  void SetPlayerLifes(int32_t lifes) { playerLifes_ = lifes; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void CreateMaze(int32_t seed);
  engine::Routine BeginGame();
  void HideRooms();
  void DrawHUD(bool value);
  void Respawn();
  engine::Routine ResetGame();
  void GameOver();
  void EndGame();
  void PauseGame();
  void RestartGame();
  void ReloadScene();
  void MainMenu();
  void QuitGame();
  void IncrementReloads();
  void IncrementsReset();

 private:
  void LoadScene(int buildIndex);

  int32_t playerLifes_ = 0;
  double gameTime_ = 0;
  bool playStarted_ = false;
  bool isPaused_ = false;
  bool hasEscaped_ = false;
};
