/*
 * Builds and registers a scene in which a small maze grows and a marker is then put into it.
 * RegisterKeyboardScene hands the scene list a builder, which sets up a camera looking down, fog,
 * moonlight, the KeyboardWalk component and an inactive marker. From there the component drives
 * the scene: its routine instantiates the maze template, waits for the growth to finish, hides the
 * rooms the marker is not in and wakes the marker. The builder must therefore fill in both the
 * template and the marker reference before that routine uses them.
 */
#include "game/scenes/KeyboardScene.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/Template.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "game/art/Layers.hpp"
#include "game/scenes/MazeContent.hpp"
#include "game/player/Player.hpp"

using engine::Vec3;
using engine::World;

namespace {

// Grows the maze, then hands the marker its first cell.
class KeyboardWalk : public engine::Component {
 public:
  engine::Template<Maze> mazeTemplate;
  engine::Ref<Player> marker;
  engine::Ref<Maze> maze;

  void Start() override { StartRoutine(Walk()); }

 private:
  engine::Routine Walk() {
    Maze& grown = engine::Instantiate(mazeTemplate);
    maze = grown;
    // Growth spreads over frames, and the routine resumes only when it has ended. The cell and
    // room lookups below depend on that, and the marker stays inactive meanwhile.
    co_await StartRoutine(grown.Generate());
    Player& m = *marker;
    // Cell positions are local to the maze, and so is the marker's step.
    m.transform().SetParent(&grown.transform(), false);
    // Dereferenced unchecked, so the level's size must leave a cell at the origin corner of the
    // grid.
    MazeCell& first = *grown.GetCell({0, 0});
    for (MazeRoom* room : grown.GetRooms()) {
      if (room != first.room.Get()) room->Hide(false);
    }
    m.sceneObject().SetActive(true);
    m.SetLocation(first);
  }
};

void BuildMarker(World& w, KeyboardWalk& walk) {
  auto& root = w.CreateObject("Keyboard Marker");
  root.SetLayer(layers::Player);
  // Static, so both materials are made on the first build and reused whenever the scene is built
  // again.
  static const auto body = engine::Material::Create({0.85f, 0.8f, 0.7f}, "marker");
  static const auto nose = engine::Material::Create({0.8f, 0.2f, 0.15f}, "marker nose");
  auto& figure = w.CreateObject("Body", &root.transform());
  figure.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Capsule), body);
  figure.transform().SetLocalPosition({0, 0.3f, 0});
  figure.transform().SetLocalScale({0.35f, 0.15f, 0.35f});
  // Points the way the marker faces.
  auto& front = w.CreateObject("Nose", &root.transform());
  // Offset along +Z under the root, so turning the root swings it round the body.
  front.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(engine::PrimitiveType::Box), nose);
  front.transform().SetLocalPosition({0, 0.35f, 0.22f});
  front.transform().SetLocalScale({0.1f, 0.1f, 0.15f});
  // A lamp carried along, so the room around the marker reads.
  auto& lamp = w.CreateObject("Lamp", &root.transform());
  lamp.transform().SetLocalPosition({0, 0.8f, 0});
  auto& light = lamp.AddComponent<engine::Light>();
  light.type = engine::LightType::Point;
  light.color = engine::Color(1.0f, 0.85f, 0.6f);
  light.intensity = 1.2f;
  light.range = 3;
  walk.marker = root.AddComponent<Player>();
  // Out of sight until the maze is grown and the marker has a cell.
  root.SetActive(false);
}

void BuildKeyboardScene(World& w, const LevelData& level) {
  const Vec3 extent(level.maze.size.x, 0, level.maze.size.z);
  auto& camera = w.CreateObject("Keyboard Camera");
  // 30 degrees is half the 60-degree field of view set below, and the two must change together.
  // For a 6 by 6 maze: 3 / tan(30°) is about 5.2, plus 1.5 of margin gives a height of about 6.7.
  const float height = std::max(extent.x, extent.z) * 0.5f / std::tan(30.0f * engine::math::kDeg2Rad) + 1.5f;
  camera.transform().SetPosition({0, height, 0});
  camera.transform().SetRotation(engine::math::Euler(90, 0, 0));
  auto& cam = camera.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  cam.backgroundColor = engine::Color(0.01f, 0.01f, 0.015f);
  cam.farClipPlane = height + 10;
  auto& look = w.GetSystem<engine::RenderSystem>().settings;
  // With a height of 6.7 the fog runs from 6.7 to about 10.7, so it starts no nearer than the
  // plane y = 0 straight below the camera.
  look.fogStart = height;
  look.fogEnd = height * 1.6f;

  auto& moon = w.CreateObject("Moonlight");
  moon.transform().SetRotation(engine::math::Euler(60, 30, 0));
  auto& light = moon.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = engine::Color(0.55f, 0.6f, 0.8f);
  light.intensity = 0.7f;

  auto& walk = w.CreateObject("Keyboard Walk").AddComponent<KeyboardWalk>();
  walk.mazeTemplate = MakeMazeTemplates(level).maze;
  BuildMarker(w, walk);
}

}  // namespace

LevelData KeyboardLevel() {
  LevelData level;
  level.file = "keyboard walk";
  level.name = "Keyboard walk";
  level.gameManager.CreateLevel = true;
  level.maze.size = {6, 6};
  // One step a frame: the growth is part of the show.
  level.maze.generationStepDelay = 0;
  level.maze.doorProbability = 0.2f;
  level.roomSettings = {
      {engine::Color(0.23f, 0.19f, 0.16f), engine::Color(0.48f, 0.42f, 0.35f)},
      {engine::Color(0.16f, 0.2f, 0.21f), engine::Color(0.33f, 0.44f, 0.48f)},
      {engine::Color(0.21f, 0.16f, 0.18f), engine::Color(0.48f, 0.31f, 0.37f)},
  };
  level.wallVariants = {"plain", "beam", "broken"};
  return level;
}

void RegisterKeyboardScene() {
  const LevelData level = KeyboardLevel();
  // The level is captured by value because the builder runs after this function's local is gone.
  engine::SceneManager::Register(kKeyboardSceneIndex, "Keyboard Walk",
                                 [level](World& w) { BuildKeyboardScene(w, level); });
}
