/*
 * Registers the two level scenes with the scene manager. Each builder sets up the same camera,
 * light, canvas, hidden full-screen overlays and game manager from its level data, then differs in
 * the maze. The generated level gives the game manager a template; the laid-out level builds the
 * maze at once, hands over the instance and the rooms to hide, and leaves the navigation to a
 * component that bakes it at start.
 */
#include "game/content/LevelScenes.hpp"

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
#include "game/content/Layers.hpp"
#include "game/content/MazeContent.hpp"
#include "game/flow/GameManager.hpp"

using engine::Vec3;
using engine::World;

namespace {

// Bakes the navigation of a laid-out maze once its colliders are awake,
// and marks the maze complete.
class LaidOutMazeBaker : public engine::Component {
 public:
  engine::Ref<Maze> maze;
  void Start() override {
    // The flag is set only after the bake returns, so code that waits for `isComplete` finds the
    // navigation ready.
    maze->BuildNavigation();
    maze->isComplete = true;
  }
};

// Makes an overlay that fills the canvas: the anchors sit on opposite corners and the size delta
// is zero, so it follows any canvas size. It is returned inactive, and a null `title` gives a
// plain shade without text.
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
    text.fontSize = 72;
    text.color = engine::Color(0.85f, 0.8f, 0.75f);
    text.alignment = engine::TextAnchor::MiddleCenter;
  }
  o.SetActive(false);
  return o;
}

// Builds what both levels share. The returned manager has no maze yet; the caller must give it a
// template or an instance.
GameManager& BuildLevel(World& w, const LevelData& level, engine::Vec3 mazeExtent) {
  // The level's camera looks straight down on the maze, north up.
  auto& camera = w.CreateObject("Level Camera");
  // Half the 60 degree field of view is 30, so at this height the view spans the longer side of
  // the maze, and 1.5 more leaves a margin. A side of 20 gives 10 / 0.577 + 1.5, about 18.8.
  // Change the 30 together with `fieldOfView`.
  float height = std::max(mazeExtent.x, mazeExtent.z) * 0.5f / std::tan(30.0f * engine::math::kDeg2Rad) + 1.5f;
  camera.transform().SetPosition({0, height, 0});
  camera.transform().SetRotation(engine::math::Euler(90, 0, 0));
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = engine::Color(0.01f, 0.01f, 0.015f);
  cam.farClipPlane = height + 10;
  // Fog darkens with distance from the camera: start it at the floor, so
  // the overview keeps the rooms readable and only the far corners sink.
  auto& look = w.GetSystem<engine::RenderSystem>().settings;
  // For a maze 20 by 20 the fog runs from 18.8 to 30.1; a corner is about 23.5 away, so it sinks
  // less than halfway.
  look.fogStart = height;
  look.fogEnd = height * 1.6f;

  // Moonlight: enough to read the rooms, dark enough to fear them.
  auto& moon = w.CreateObject("Moonlight");
  moon.transform().SetRotation(engine::math::Euler(60, 30, 0));
  auto& light = moon.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = engine::Color(0.55f, 0.6f, 0.8f);
  light.intensity = 0.8f;

  auto& canvasObject = w.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>();
  auto& hud = w.CreateObject("HUD", &canvasObject.transform());
  auto& hudRect = engine::RectTransform::Of(hud);
  hudRect.SetAnchors({0, 0}, {1, 1});
  hudRect.SetSizeDelta({0, 0});
  auto& hudGroup = hud.AddComponent<engine::CanvasGroup>();

  auto& gmObject = w.CreateObject("Game Manager");
  GameManager& gm = gmObject.AddComponent<GameManager>();
  gm.CreateLevel = level.gameManager.CreateLevel;
  gm.hideRooms = level.gameManager.hideRooms;
  gm.randomSeed = level.gameManager.randomSeed;
  gm.SetPlayerLifes(level.gameManager.playerLifes);
  // The field takes a bit mask, not a layer number.
  gm.groundLayer = engine::LayerToMask(layers::Ground);
  gm.HUD = hudGroup;
  engine::Transform& c = canvasObject.transform();
  gm.pauseScreen = FullScreen(w, "Pause Screen", c, {0, 0, 0, 0.7f}, "Paused");
  gm.endGameScreen = FullScreen(w, "End Game Screen", c, {0, 0, 0, 0.85f}, "You escaped");
  gm.jumpScare = FullScreen(w, "Jump Scare", c, {0.35f, 0, 0, 0.9f}, "Caught");
  gm.jumpScareFinal = FullScreen(w, "Jump Scare Final", c, {0.2f, 0, 0, 1}, "No way out");
  gm.fadeIn = FullScreen(w, "Fade In", c, {0, 0, 0, 1}, nullptr);
  auto& fall = w.CreateObject("Fall Camera");
  fall.SetActive(false);
  gm.fallCamera = fall;
  auto& enemy = w.CreateObject("Enemy");
  enemy.SetTag("Enemy");
  gm.enemy = enemy;
  return gm;
}

}  // namespace

void RegisterLevelScenes(const LevelData& generated, const LevelData& laidOut) {
  // The builder runs when the scene is loaded, long after this call may have returned, so it
  // captures its own copy of the level data.
  engine::SceneManager::Register(kGeneratedLevelIndex, "Generated Level", [generated](World& w) {
    MazeTemplates templates = MakeMazeTemplates(generated);
    Vec3 extent(generated.maze.size.x, 0, generated.maze.size.z);
    GameManager& gm = BuildLevel(w, generated, extent);
    gm.mazeTemplate = templates.maze;
  });
  engine::SceneManager::Register(kLaidOutLevelIndex, "Laid-out Level", [laidOut](World& w) {
    MazeTemplates templates = MakeMazeTemplates(laidOut);
    Vec3 extent(laidOut.maze.size.x, 0, laidOut.maze.size.z);
    GameManager& gm = BuildLevel(w, laidOut, extent);
    Maze& maze = BuildLaidOutMaze(templates, laidOut);
    gm.mazeInstance = maze;
    // The layout names rooms by index and must be present here. `at` checks the range, and a
    // negative index becomes a huge one in the cast, so either mistake throws.
    for (int i : laidOut.layout->roomsToHide) gm.roomsToHide.push_back(maze.rooms.at(static_cast<std::size_t>(i)));
    // `maze` is assigned after the component is added, which is in time because only Start reads
    // it.
    maze.sceneObject().AddComponent<LaidOutMazeBaker>().maze = maze;
  });
}
