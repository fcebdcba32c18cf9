#include "game/scenes/LevelScenes.hpp"

#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/audio/Ambience.hpp"
#include "game/scenes/AudioContent.hpp"
#include "game/scenes/CatchAftermath.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/scenes/JoystickContent.hpp"
#include "game/screens/EndGameScreen.hpp"
#include "game/screens/FirstRunHints.hpp"
#include "game/screens/PauseMap.hpp"
#include "game/screens/LeaderboardContent.hpp"
#include "game/art/Layers.hpp"
#include "game/scenes/LevelIntro.hpp"
#include "game/scenes/LevelLook.hpp"
#include "game/screens/LevelScreens.hpp"
#include "game/scenes/ItemContent.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/ui/UIImage.hpp"
#include "game/scenes/LockerContent.hpp"
#include "game/scenes/MazeContent.hpp"
#include "game/scenes/NoiseContent.hpp"
#include "game/scenes/PlayerContent.hpp"
#include "game/screens/ServiceContent.hpp"
#include "game/scenes/TimerContent.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIImage.hpp"

using engine::Vec3;
using engine::World;

namespace {

// Bakes the navigation of a laid-out maze once its colliders are awake,
// and marks the maze complete.
class LaidOutMazeBaker : public engine::Component {
 public:
  engine::Ref<Maze> maze;
  void Start() override {
    // The rooms the level hides at start are walked later: their floors
    // belong in the mesh too.
    std::vector<MazeRoom*> hidden;
    for (MazeRoom* room : maze->GetRooms()) {
      if (room->IsHidden()) hidden.push_back(room);
    }
    for (MazeRoom* room : hidden) room->Show(false);
    maze->BuildNavigation();
    for (MazeRoom* room : hidden) room->Hide(false);
    maze->isComplete = true;
  }
};

// The controller's skin above the floor, where it comes to rest.
const Vec3 kStandHeight{0, 0.02f, 0};

// The centre of cell `c` of a maze of `size` cells laid around the origin.
Vec3 CellCentre(IntVector2 size, IntVector2 c) {
  return {static_cast<float>(c.x) - static_cast<float>(size.x) * 0.5f + 0.5f, 0.0f,
          static_cast<float>(c.z) - static_cast<float>(size.z) * 0.5f + 0.5f};
}

void BuildExit(World& w, IntVector2 size, const LevelLayout::Exit& exit) {
  BuildExitPit(w, CellCentre(size, exit.cell), exit.side);
}

// What the items drive on the level's HUD.
ItemHud ItemHudOf(GameManager& gm, const LevelScreens& screens) {
  ItemHud hud;
  hud.hud = gm.HUD->transform();
  hud.emptyPopUp = screens.emptyPopUp;
  hud.candyPopUp = screens.candyPopUp;
  hud.inventory = screens.inventory;
  return hud;
}

engine::SceneObject& FullScreen(World& w, const char* name, engine::Transform& canvas, engine::Color shade,
                                const char* title) {
  auto& o = w.CreateObject(name, &canvas);
  auto& rect = engine::RectTransform::Of(o);
  rect.SetAnchors({0, 0}, {1, 1});
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  o.AddComponent<engine::Image>().color = shade;
  if (title) {
    auto& label = w.CreateObject("Title", &o.transform());
    auto& lr = engine::RectTransform::Of(label);
    lr.SetAnchors({0, 0.4f}, {1, 0.6f});
    lr.SetSizeDelta({0, 0});
    lr.SetAnchoredPosition({0, 0});
    auto& text = label.AddComponent<engine::Text>();
    text.text = title;
    // Bold and large, as every other screen's title.
    text.fontSize = 96;
    text.fontStyle = engine::FontStyle::Bold;
    text.color = engine::Color(0.9f, 0.86f, 0.8f);
    text.alignment = engine::TextAnchor::MiddleCenter;
  }
  o.SetActive(false);
  return o;
}

GameManager& BuildLevel(World& w, const LevelData& level, Vec3 playerFeet, LevelScreens& screens) {
  // Built first: the pause and the close-ups reach it through its instance.
  BuildLevelLook(w, level);

  PlayerMovement& player = BuildPlayer(w, playerFeet, level);
  BuildNoizeVizualisator(w, level.noise);

  auto& canvasObject = w.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  BuildHidingView(w, canvasObject.transform());
  auto& hud = w.CreateObject("HUD", &canvasObject.transform());
  auto& hudRect = engine::RectTransform::Of(hud);
  hudRect.SetAnchors({0, 0}, {1, 1});
  hudRect.SetSizeDelta({0, 0});
  auto& hudGroup = hud.AddComponent<engine::CanvasGroup>();
  player.movePad = BuildJoystick(w, hud.transform(), level.movePad);

  auto& gmObject = w.CreateObject("Game Manager");
  GameManager& gm = gmObject.AddComponent<GameManager>();
  gm.CreateLevel = level.gameManager.CreateLevel;
  gm.hideRooms = level.gameManager.hideRooms;
  gm.randomSeed = level.gameManager.randomSeed;
  gm.SetPlayerLifes(level.gameManager.playerLifes);
  gm.groundLayer = engine::LayerToMask(layers::Ground);
  gm.HUD = hudGroup;
  gm.player = player;
  engine::Transform& c = canvasObject.transform();
  gm.endGameScreen = FullScreen(w, "End Game Screen", c, {0, 0, 0, 0.85f}, "You escaped");
  screens = BuildLevelScreens(w, canvasObject, hud.transform(), gm, player, level);
  gm.fadeIn = FullScreen(w, "Fade In", c, {0, 0, 0, 1}, nullptr);
  auto& fall = w.CreateObject("Fall Camera");
  fall.SetActive(false);
  gm.fallCamera = fall;
  RipperAI& enemy = BuildEnemy(w, level);
  AddRoomDetector(w, enemy);
  gm.enemy = enemy.sceneObject();
  // A grown maze takes frames: the enemy takes its rooms once it is whole.
  gm.difficulty = level.difficulty;
  // Practice: the house and the puzzle with no one in them.
  if (level.hasEnemy) gmObject.AddComponent<ReleaseEnemy>().enemy = enemy;
  gmObject.AddComponent<CatchAftermath>().manager = gm;
  BuildSoundManager(w);
  gm.ambience = BuildAmbience(w, level.ambience);
  AddPauseMusic(*gm.pauseScreen);
  AddPauseInfo(w, *gm.pauseScreen);
  BuildEscapeTimer(w, hud.transform(), *gm.endGameScreen, playerFeet);
  LeaderboardPanel& leaderboard = BuildLeaderboard(w, canvasObject.transform(), *gm.endGameScreen);
  BuildEndGameButtons(w, *gm.endGameScreen, gm, leaderboard);
  BuildLevelAdvertising(w, canvasObject.transform(), gm);
  BuildFirstRunHints(w, canvasObject.transform(), &gm, player);
  BuildPauseMap(w, *gm.pauseScreen, player);
  return gm;
}

}  // namespace

void RegisterLevelScenes(const LevelData& generatedLevel, const LevelData& laidOutLevel,
                         const DifficultyLevels& difficulties) {
  engine::SceneManager::Register(kGeneratedLevelIndex, "Generated Level", [generatedLevel, difficulties](World& w) {
    const LevelData generated = difficulties.Apply(generatedLevel, CurrentDifficulty());
    MazeTemplates templates = MakeMazeTemplates(generated);
    // The player starts in the centre cell, which the grown maze always
    // has; the intro holds it there until the floor and walls around it
    // exist (with no floor it would fall, with no walls walk out; not
    // moving, the controller applies no gravity either).
    const IntVector2 size = generated.maze.size;
    const Vec3 start = CellCentre(size, {size.x / 2, size.z / 2});
    LevelScreens screens;
    GameManager& gm = BuildLevel(w, generated, start + kStandHeight, screens);
    // Items first (their exit wants a border cell with two walls), then the
    // lockers beside them, then the hide spots in what corners are left.
    gm.mazeTemplate = WithHideSpots(FurnishedWhenGrown(
        FurnishedWithItems(templates.maze, generated, {size.x / 2, size.z / 2}, gm.player, ItemHudOf(gm, screens)),
        generated.locker, start));
    BuildLevelIntro(w, gm, *gm.HUD->transform().Parent(), size);
  });
  engine::SceneManager::Register(kLaidOutLevelIndex, "Laid-out Level", [laidOutLevel, difficulties](World& w) {
    const LevelData laidOut = difficulties.Apply(laidOutLevel, CurrentDifficulty());
    MazeTemplates templates = MakeMazeTemplates(laidOut);
    const LevelLayout& layout = *laidOut.layout;
    LevelScreens screens;
    GameManager& gm = BuildLevel(w, laidOut, CellCentre(laidOut.maze.size, layout.start) + kStandHeight, screens);
    Maze& maze = BuildLaidOutMaze(templates, laidOut);
    FurnishLaidOutMaze(maze, laidOut);
    if (layout.lock) {
      BuildItems(w, maze, laidOut, ItemPlacement{layout.cabinets, *layout.lock, *layout.exit, layout.start}, *gm.player,
                 ItemHudOf(gm, screens));
    } else if (layout.exit) {
      BuildExit(w, laidOut.maze.size, *layout.exit);
    }
    AddHideSpots(maze);
    gm.mazeInstance = maze;
    for (int i : laidOut.layout->roomsToHide) gm.roomsToHide.push_back(maze.rooms.at(static_cast<std::size_t>(i)));
    maze.sceneObject().AddComponent<LaidOutMazeBaker>().maze = maze;
  });
}
