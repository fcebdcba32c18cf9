#include "game/scenes/MazeContent.hpp"

#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/navigation/NavMeshSurface.hpp"
#include "game/art/Layers.hpp"
#include "game/art/MeshPart.hpp"
#include "game/sounds/Sounds.hpp"

using engine::Vec3;
using engine::World;

namespace {

// Walls stand on the cell's north edge, half a wall's thickness inside it:
// the two halves of a side make one wall.
constexpr float kWallHeight = 1.0f;
constexpr float kHalfWall = 0.05f;
constexpr float kEdge = 0.5f - kHalfWall * 0.5f;
// A door's posts: round, centred on the ends of the walls beside it, the
// doorway 0.76 wide between them; just wide enough to hold the square
// posts (0.12 by 0.05) inside.
constexpr float kPostRadius = 0.125f;
constexpr float kPostCentre = 0.5f;

engine::SceneObject& Piece(World& w, const char* name, engine::Transform& parent, Vec3 at, Vec3 size,
                           std::shared_ptr<engine::Material> material, int layer, bool solid) {
  auto& o = MeshPart(w, name, parent, engine::PrimitiveType::Box, at, size, std::move(material), layer);
  if (solid) o.AddComponent<engine::BoxCollider>();
  return o;
}

std::shared_ptr<engine::Material> Shared(engine::Color c, const char* name) { return engine::Material::Create(c, name); }

MazeWall& BuildWall(World& w, const std::string& variant) {
  auto& root = w.CreateObject("Wall " + variant);
  auto& wall = root.AddComponent<MazeWall>();
  auto& piece = Piece(w, "Wall", root.transform(), {0, kWallHeight * 0.5f, kEdge}, {1.0f, kWallHeight, kHalfWall},
                      nullptr, layers::Walls, true);
  piece.AddComponent<Wall>();
  wall.wall = piece.transform();
  // Timber and plaster, in colours the lantern shows for what they are:
  // near black they read as holes in the picture.
  static const auto timber = Shared({0.24f, 0.15f, 0.08f}, "beam");
  static const auto plaster = Shared({0.33f, 0.3f, 0.26f}, "rubble");
  if (variant == "beam") {
    // A timber post against the wall at the west corner.
    Piece(w, "Beam", root.transform(), {-0.43f, kWallHeight * 0.5f, kEdge - 0.045f}, {0.08f, kWallHeight, 0.04f},
          timber, layers::Walls, false);
  } else if (variant == "broken") {
    // Plaster fallen from the wall: a few lumps at its foot.
    Piece(w, "Rubble", root.transform(), {0.12f, 0.025f, kEdge - 0.07f}, {0.14f, 0.05f, 0.09f}, plaster,
          layers::Walls, false);
    Piece(w, "Rubble", root.transform(), {0.25f, 0.02f, kEdge - 0.06f}, {0.08f, 0.04f, 0.07f}, plaster,
          layers::Walls, false);
    Piece(w, "Rubble", root.transform(), {0.02f, 0.015f, kEdge - 0.1f}, {0.05f, 0.03f, 0.05f}, plaster,
          layers::Walls, false);
  }
  return wall;
}

MazeDoor& BuildDoor(World& w, float hearDistance) {
  static const auto wood = Shared({0.25f, 0.15f, 0.08f}, "door leaf");
  auto& root = w.CreateObject("Door");
  auto& door = root.AddComponent<MazeDoor>();
  door.hearDistance = hearDistance;
  // The frame: two posts and a lintel, in the room's wall colour.
  // The frame: two round posts on the walls' ends and a lintel, in the
  // room's wall colour. Round, so that a player held against a post's edge
  // is turned into the doorway, where the square posts held it dead; their
  // inner sides leave the doorway as wide as it was. The square posts stay
  // inside them, unseen, for the enemy's navigation mesh, which keeps the
  // round shells out.
  for (float side : {-1.0f, 1.0f}) {
    auto& post = w.CreateObject(side < 0 ? "Post West" : "Post East", &root.transform());
    post.SetLayer(layers::Walls);
    post.transform().SetLocalPosition({0.44f * side, kWallHeight * 0.5f, kEdge});
    post.transform().SetLocalScale({0.12f, kWallHeight, kHalfWall});
    post.AddComponent<engine::BoxCollider>();
    auto& shell = MeshPart(w, side < 0 ? "Round Post West" : "Round Post East", root.transform(),
                           engine::PrimitiveType::Cylinder, {kPostCentre * side, kWallHeight * 0.5f, kEdge},
                           {kPostRadius * 2, kWallHeight * 0.5f, kPostRadius * 2}, nullptr, layers::Posts);
    // The mesh's own size: radius 0.5, height 2.
    auto& round = shell.AddComponent<engine::CapsuleCollider>();
    round.radius = 0.5f;
    round.height = 2.0f;
  }
  Piece(w, "Lintel", root.transform(), {0, kWallHeight - 0.06f, kEdge}, {0.76f, 0.12f, kHalfWall}, nullptr,
        layers::Walls, false);
  // The leaf swings about its west edge.
  auto& hinge = w.CreateObject("Hinge", &root.transform());
  hinge.transform().SetLocalPosition({-0.38f, 0, kEdge});
  auto& leaf = Piece(w, "Leaf", hinge.transform(), {0.38f, 0.44f, 0}, {0.76f, 0.88f, 0.03f}, wood,
                     layers::DoorLeaves, true);
  // The enemy looks for a closed leaf ahead on its path by this tag.
  leaf.SetTag("Door");
  door.hinge = hinge.transform();
  door.colider = *leaf.GetComponent<engine::BoxCollider>();
  // The doorway: a trigger the player and the enemy walk through.
  // On the door's own object, so the door hears who walks in.
  root.SetTag("Door");
  root.SetLayer(layers::IgnoreRaycast);
  auto& trigger = root.AddComponent<engine::BoxCollider>();
  trigger.isTrigger = true;
  trigger.center = {0, 0.5f, 0.3f};
  trigger.size = {0.7f, 1.0f, 0.4f};
  // The sound and the noise start at the leaf.
  auto& sound = w.CreateObject("Sound", &root.transform());
  sound.transform().SetLocalPosition({0, 0.5f, kEdge});
  door.source = sound.AddComponent<engine::AudioSource>();
  door.center = sound.transform();
  door.openSFX.clip = {sounds::DoorOpen()};
  door.openSFX.volume = 0.8f;
  door.closeSFX.clip = {sounds::DoorClose()};
  door.closeSFX.volume = 0.9f;
  return door;
}

MazeCell& BuildCell(World& w) {
  auto& root = w.CreateObject("Maze Cell");
  // First child: the floor, whose collider tells where a position is.
  Piece(w, "Floor", root.transform(), {0, -0.05f, 0}, {1.0f, 0.1f, 1.0f}, nullptr, layers::Ground, true);
  return root.AddComponent<MazeCell>();
}

}  // namespace

MazeTemplates MakeMazeTemplates(const LevelData& level) {
  MazeTemplates t;
  for (std::size_t i = 0; i < level.roomSettings.size(); ++i) {
    MazeRoomSettings s;
    s.floorMaterial = engine::Material::Create(level.roomSettings[i].floor, "floor " + std::to_string(i));
    s.wallMaterial = engine::Material::Create(level.roomSettings[i].wall, "wall " + std::to_string(i));
    t.roomSettings.push_back(s);
  }
  t.cell = engine::Template<MazeCell>([](World& w) -> MazeCell& { return BuildCell(w); });
  t.passage = engine::Template<MazePassage>(
      [](World& w) -> MazePassage& { return w.CreateObject("Passage").AddComponent<MazePassage>(); });
  float hear = level.door.hearDistance;
  t.door = engine::Template<MazeDoor>([hear](World& w) -> MazeDoor& { return BuildDoor(w, hear); });
  for (const std::string& v : level.wallVariants) {
    t.walls.push_back(engine::Template<MazeWall>([v](World& w) -> MazeWall& { return BuildWall(w, v); }));
  }
  t.room = engine::Template<MazeRoom>([](World& w) -> MazeRoom& { return w.CreateObject("Room").AddComponent<MazeRoom>(); });
  MazeValues values = level.maze;
  MazeTemplates copy = t;
  t.maze = engine::Template<Maze>([copy, values](World& w) -> Maze& {
    auto& root = w.CreateObject("Maze");
    auto& surface = root.AddComponent<engine::NavMeshSurface>();
    surface.collectLayers = engine::LayerToMask(layers::Ground) | engine::LayerToMask(layers::Walls);
    Maze& m = root.AddComponent<Maze>();
    m.size = values.size;
    m.generationStepDelay = values.generationStepDelay;
    m.stepsPerFrame = values.stepsPerFrame;
    m.doorProbability = values.doorProbability;
    m.cellTemplate = copy.cell;
    m.passageTemplate = copy.passage;
    m.doorTemplate = copy.door;
    m.wallTemplates = copy.walls;
    m.roomSettings = copy.roomSettings;
    m.roomTemplate = copy.room;
    return m;
  });
  return t;
}

Maze& BuildLaidOutMaze(const MazeTemplates& t, const LevelData& level) {
  const LevelLayout& layout = level.layout.value();
  Maze& maze = engine::Instantiate(t.maze);
  const IntVector2 size = maze.size;
  std::vector<std::vector<MazeCell*>> grid(static_cast<std::size_t>(size.x),
                                           std::vector<MazeCell*>(static_cast<std::size_t>(size.z), nullptr));
  for (int32_t x = 0; x < size.x; ++x) {
    for (int32_t z = 0; z < size.z; ++z) {
      MazeCell& cell = engine::Instantiate(t.cell);
      cell.coordinates = IntVector2(x, z);
      cell.sceneObject().SetName("Maze Cell " + std::to_string(x) + ", " + std::to_string(z));
      cell.transform().SetParent(&maze.transform(), false);
      cell.transform().SetLocalPosition({x - size.x * 0.5f + 0.5f, 0, z - size.z * 0.5f + 0.5f});
      grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)] = &cell;
    }
  }
  for (const LaidOutRoom& r : layout.rooms) {
    MazeRoom& room = engine::Instantiate(t.room, &maze.transform());
    room.settingsIndex = r.settingsIndex;
    room.settings = t.roomSettings.at(static_cast<std::size_t>(r.settingsIndex));
    maze.rooms.push_back(room);
    for (IntVector2 c : r.cells) grid[static_cast<std::size_t>(c.x)][static_cast<std::size_t>(c.z)]->Initialize(room);
  }
  auto isDoor = [&](IntVector2 a, IntVector2 b) {
    for (const auto& d : layout.doors) {
      if ((d.first == a && d.second == b) || (d.first == b && d.second == a)) return true;
    }
    return false;
  };
  // The wall variant follows the place, so a layout always looks the same
  // and draws nothing from the shared generator.
  auto wallAt = [&](IntVector2 c, int d) -> MazeWall& {
    std::size_t i = static_cast<std::size_t>(c.x * 7 + c.z * 13 + d * 3) % t.walls.size();
    return engine::Instantiate(t.walls[i]);
  };
  for (int32_t x = 0; x < size.x; ++x) {
    for (int32_t z = 0; z < size.z; ++z) {
      MazeCell& cell = *grid[static_cast<std::size_t>(x)][static_cast<std::size_t>(z)];
      for (int d = 0; d < MazeDirections::Count; ++d) {
        auto dir = static_cast<MazeDirection>(d);
        if (cell.GetEdge(dir)) continue;
        IntVector2 at = cell.coordinates + MazeDirections::ToIntVector2(dir);
        if (at.x < 0 || at.z < 0 || at.x >= size.x || at.z >= size.z) {
          wallAt(cell.coordinates, d).Initialize(cell, nullptr, dir);
          continue;
        }
        MazeCell& other = *grid[static_cast<std::size_t>(at.x)][static_cast<std::size_t>(at.z)];
        MazeDirection back = MazeDirections::GetOpposite(dir);
        if (isDoor(cell.coordinates, at)) {
          MazeDoor& first = engine::Instantiate(t.door);
          first.Initialize(cell, &other, dir);
          MazeDoor& second = engine::Instantiate(t.door);
          second.Initialize(other, &cell, back);
          cell.room->roomDoors.push_back(first);
          other.room->roomDoors.push_back(second);
        } else if (cell.room.Get() == other.room.Get()) {
          engine::Instantiate(t.passage).Initialize(cell, &other, dir);
          engine::Instantiate(t.passage).Initialize(other, &cell, back);
        } else {
          wallAt(cell.coordinates, d).Initialize(cell, &other, dir);
          wallAt(other.coordinates, static_cast<int>(back)).Initialize(other, &cell, back);
        }
      }
    }
  }
  return maze;
}
