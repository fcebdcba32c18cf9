#include "game/flow/GameManager.hpp"

#include <string>

#include "engine/audio/AudioListener.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "game/audio/Ambience.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/flow/TestKeys.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/services/AdNetworkManager.hpp"

int32_t AdCheatDetection::reloadCount = 0;
GameManager* GameManager::instance = nullptr;
std::optional<int32_t> GameManager::mazeSeedOverride;
std::string GameManager::dailyMazeDate;

void GameManager::Awake() {
  instance = this;
  if (enemy) monster = enemy->GetComponent<RipperAI>();
}

void GameManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  // A level that only grows a maze (tools, benchmarks) has no player.
  if (player) playerInitPos = player->Position();
  if (CreateLevel) {
    // Drawn before the generator is seeded, so every run grows a new maze.
    int32_t seed = engine::Random::Shared().Range(-999999999, 999999999);
    randomSeed = mazeSeedOverride.value_or(seed);
    engine::Log::Info(std::to_string(randomSeed));
    CreateMaze(randomSeed);
  }
  // PauseGame slows the global time scale and LoadScene does not restore it, so a level left while
  // paused needs this to match `isPaused_`, which starts false.
  engine::Time::SetTimeScale(1);
  engine::AudioListener::SetPause(false);
  if (hideRooms) HideRooms();
}

void GameManager::Update() {
  // The play time starts when the player first gets control: a grown
  // level's intro (the maze growing, the camera coming down) is not play,
  // so a time means the same in the grown maze and the house.
  if (!playStarted_ && (!player || player->canControl)) playStarted_ = true;
  if (playStarted_) gameTime_ += engine::Time::DeltaTime();
  if (TestKeys::Pressed(engine::Key::Space)) ReloadScene();
}

void GameManager::CreateMaze(int32_t seed) {
  // Seeding comes before the routine starts, so that the maze's draws follow from this seed.
  engine::Random::Shared().Seed(seed);
  StartRoutine(BeginGame());
}

engine::Routine GameManager::BeginGame() {
  mazeInstance = engine::Instantiate(mazeTemplate);
  co_await StartRoutine(mazeInstance->Generate());
}

void GameManager::HideRooms() {
  for (auto& r : roomsToHide) r->Hide(false);
}

void GameManager::DrawHUD(bool value) {
  engine::CanvasGroup& hud = *HUD;
  hud.alpha = value ? 1.0f : 0.0f;
  // Alpha 0 only makes the HUD transparent; these two flags also stop it from taking input while
  // hidden.
  hud.interactable = value;
  hud.blocksRaycasts = value;
}

void GameManager::Respawn() { StartRoutine(ResetGame()); }

engine::Routine GameManager::ResetGame() {
  // The player moves first and the enemy is reset last, because ResetAI picks a room other than
  // the player's and so needs the player already back at the start.
  player->SetPosition(playerInitPos);
  co_await engine::Seconds(0.1f);
  player->ResetPlayer();
  DrawHUD(true);
  co_await engine::NextFrame();
  if (monster) monster->ResetAI();
}

void GameManager::GameOver() {
  if (ambience) ambience->Fade(0, 0);
  DrawHUD(false);
  if (player->footSteps) player->footSteps->SetEnabled(false);
  player->canControl = false;
  player->movePad->ResetJoystick();
  // Lives are tested before one is taken: with 2 left, two captures show the ordinary scare and
  // leave 1, then 0, and the third shows the final one. At the default of 0 the first capture is
  // final.
  if (playerLifes_ <= 0) {
    jumpScareFinal->SetActive(true);
    return;
  }
  jumpScare->SetActive(true);
  --playerLifes_;
}

void GameManager::EndGame() {
  hasEscaped_ = true;
  enemy->SetActive(false);
  if (ambience) ambience->Fade(0, 0.2f);
  DrawHUD(false);
  endGameScreen->SetActive(true);
  fallCamera->SetActive(true);
}

void GameManager::PauseGame() {
  isPaused_ = !isPaused_;
  // A paused game still creeps forward: 100 real seconds add about 0.01 seconds of game time.
  engine::Time::SetTimeScale(isPaused_ ? 0.0001f : 1.0f);
  pauseScreen->SetActive(isPaused_);
  // Levels built without a picture (tools, tests) have no post-processing
  // or ambience to tell.
  if (PostProcessing::instance) PostProcessing::instance->UpdateSeturation(isPaused_);
  if (Ambience::instance) Ambience::instance->Pause(isPaused_);
}

void GameManager::RestartGame() {
  // The level binds the interstitial's end to ReloadScene.
  if (AdNetworkManager::instance && AdNetworkManager::instance->IsInterstitialReady()) {
    AdNetworkManager::instance->ShowInterstitialAd();
    return;
  }
  ReloadScene();
}

void GameManager::LoadScene(int buildIndex) {
  if (AdNetworkManager::instance) AdNetworkManager::instance->HideBanner();
  fadeIn->SetActive(true);
  world().GetSystem<engine::SceneManager>().LoadScene(buildIndex);
}

// The reloaded level runs Start again, so one that grows its maze draws a new seed unless
// `mazeSeedOverride` is set.
void GameManager::ReloadScene() { LoadScene(world().GetSystem<engine::SceneManager>().ActiveSceneIndex()); }

void GameManager::MainMenu() {
  // Until the game has a menu scene, leaving for it would leave the player
  // in front of a black screen; stay in the level instead.
  if (!engine::SceneManager::IsRegistered(0)) {
    engine::Log::Warning("There is no main menu yet (no scene at build index 0); staying in the level");
    return;
  }
  LoadScene(0);
}

void GameManager::QuitGame() { engine::Application::Quit(); }

// ReloadScene does not count itself; a control that reloads must also call this for
// MainMenu::IsCheating to notice.
void GameManager::IncrementReloads() { ++AdCheatDetection::reloadCount; }

void GameManager::IncrementsReset() { AdCheatDetection::reloadCount = 0; }
