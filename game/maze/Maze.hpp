#pragma once
// The maze: a grid of cells grown step by step from the shared random
// generator into a spanning tree of passages and doors, with rooms of one
// settings entry separated by walls.
#include <string>
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Template.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/IntVector2.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/maze/MazeRoomSettings.hpp"

namespace engine {
class NavMeshSurface;
}

class Maze : public engine::Component {
 public:
  static Maze* instance;

  IntVector2 size{0, 0};
  engine::Template<MazeCell> cellTemplate;
  float generationStepDelay = 0;
  // Generation steps after each wait. More grows a large maze in fewer
  // frames; the steps and their draws stay the same, and so does the maze.
  int32_t stepsPerFrame = 1;
  engine::Template<MazePassage> passageTemplate;
  engine::Template<MazeDoor> doorTemplate;
  float doorProbability = 0;
  std::vector<engine::Template<MazeWall>> wallTemplates;
  std::vector<MazeRoomSettings> roomSettings;
  // [x][z]; a slot is empty until its cell exists.
  std::vector<std::vector<engine::Ref<MazeCell>>> cells;
  std::vector<engine::Ref<MazeRoom>> rooms;
  std::vector<engine::Ref<engine::NavMeshSurface>> surfaces;
  engine::Template<MazeRoom> roomTemplate;
  // True once generation has ended, or from the start for a laid-out maze.
  bool isComplete = false;
  // Why a navigation mesh could not be built; empty while none has failed.
  // The maze is then unplayable (the enemy has nothing to walk on) and the
  // program ends the run.
  std::string navigationError;
  // Furnishes the grown maze (lockers, hide spots) after its last step and
  // before its navigation meshes are built, so they carve them. Optional.
  std::function<void(Maze&)> furnish;

  void Awake() override;
  void OnDestroy() override;

  // Builds the whole maze, `stepsPerFrame` steps per `generationStepDelay`
  // (at least one), then the navigation meshes of the surfaces under it.
  engine::Routine Generate();

  IntVector2 RandomCoordinates() const;
  bool ContainsCoordinates(IntVector2 c) const;
  MazeCell* GetCell(IntVector2 c) const;
  std::vector<MazeRoom*> GetRooms() const;

  // One step each; public so that a benchmark or tool can grow a maze
  // without waiting.
  void DoFirstGenerationStep(std::vector<MazeCell*>& activeCells);
  void DoNextGenerationStep(std::vector<MazeCell*>& activeCells);
  // Builds every enabled surface's mesh; a failure is logged as an error
  // and kept in navigationError.
  void BuildNavigation();

 private:
  MazeCell& CreateCell(IntVector2 coordinates);
  MazeRoom& CreateRoom(int32_t indexToExclude);
  void CreatePassage(MazeCell& cell, MazeCell& otherCell, MazeDirection direction);
  void CreatePassageInSameRoom(MazeCell& cell, MazeCell& otherCell, MazeDirection direction);
  void CreateWall(MazeCell& cell, MazeCell* otherCell, MazeDirection direction);
};
