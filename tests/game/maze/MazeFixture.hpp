/*
 * Builds small mazes in a private world so that tests can run the generator on them. The
 * constructor makes the materials and object templates, MakeMaze hands them to a new Maze without
 * starting it, and Grow seeds the shared random generator, starts Generate as a routine and steps
 * the world while it runs. Tests that care about single frames or single steps call MakeMaze and
 * drive the maze themselves.
 */
#pragma once
// A world with bare maze templates: enough objects and links for the
// generator, without physics, art or sound.
#include <memory>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/Maze.hpp"

class MazeFixture {
 public:
  explicit MazeFixture(int settingsCount = 2, int wallVariants = 2) {
    // Each entry gets materials of its own, so a test can tell by the material which settings a
    // room took. A count of 0 leaves the list empty, which the index error test relies on.
    for (int i = 0; i < settingsCount; ++i) {
      MazeRoomSettings s;
      s.floorMaterial = engine::Material::Create(engine::Color(0.1f * i, 0, 0), "floor" + std::to_string(i));
      s.wallMaterial = engine::Material::Create(engine::Color(0, 0.1f * i, 0), "wall" + std::to_string(i));
      settings.push_back(s);
    }
    cell = engine::Template<MazeCell>([](engine::World& w) -> MazeCell& {
      auto& o = w.CreateObject("cell");
      // Tests reach the floor as child 0 of the cell, so it has to stay the first child.
      auto& floor = w.CreateObject("floor", &o.transform());
      floor.AddComponent<engine::MeshRenderer>();
      return o.AddComponent<MazeCell>();
    });
    passage = engine::Template<MazePassage>([](engine::World& w) -> MazePassage& {
      return w.CreateObject("passage").AddComponent<MazePassage>();
    });
    door = engine::Template<MazeDoor>([](engine::World& w) -> MazeDoor& {
      auto& o = w.CreateObject("door");
      // The frame is made before the hinge because the door test reads its renderer through child
      // 0.
      auto& frame = w.CreateObject("frame", &o.transform());
      frame.AddComponent<engine::MeshRenderer>();
      auto& hinge = w.CreateObject("hinge", &o.transform());
      // The x offset must not be zero: a mirrored door is recognised by its hinge moving from 0.4
      // to -0.4.
      hinge.transform().SetLocalPosition({0.4f, 0, 0.5f});
      auto& d = o.AddComponent<MazeDoor>();
      d.hinge = hinge.transform();
      return d;
    });
    for (int i = 0; i < wallVariants; ++i) {
      walls.push_back(engine::Template<MazeWall>([](engine::World& w) -> MazeWall& {
        auto& o = w.CreateObject("wall");
        auto& piece = w.CreateObject("piece", &o.transform());
        piece.AddComponent<engine::MeshRenderer>();
        auto& wall = o.AddComponent<MazeWall>();
        wall.wall = piece.transform();
        return wall;
      }));
    }
    room = engine::Template<MazeRoom>([](engine::World& w) -> MazeRoom& {
      return w.CreateObject("room").AddComponent<MazeRoom>();
    });
  }

  Maze& MakeMaze(IntVector2 size, float doorProbability, float delay = 0) {
    auto& o = world.CreateObject("maze");
    Maze& m = o.AddComponent<Maze>();
    m.size = size;
    m.doorProbability = doorProbability;
    m.generationStepDelay = delay;
    m.cellTemplate = cell;
    m.passageTemplate = passage;
    m.doorTemplate = door;
    m.wallTemplates = walls;
    m.roomSettings = settings;
    m.roomTemplate = room;
    return m;
  }

  // Runs the generation routine to its end.
  Maze& Grow(IntVector2 size, float doorProbability, uint32_t seed) {
    engine::Random::Shared().Seed(seed);
    Maze& m = MakeMaze(size, doorProbability);
    auto& host = world.CreateObject("host").AddComponent<Host>();
    engine::RoutineHandle h = host.StartRoutine(m.Generate());
    // The frame cap keeps a routine that never finishes from hanging the test run.
    for (int i = 0; i < 100000 && h.IsRunning(); ++i) world.Step();
    return m;
  }

  struct Host : engine::Component {};

  // Declared before the other data members, so it is built first and destroyed last, after the
  // templates.
  engine::World world{engine::WorldOptions{1.0 / 60}};
  std::vector<MazeRoomSettings> settings;
  engine::Template<MazeCell> cell;
  engine::Template<MazePassage> passage;
  engine::Template<MazeDoor> door;
  std::vector<engine::Template<MazeWall>> walls;
  engine::Template<MazeRoom> room;
};
