#pragma once
// A room: cells of one settings entry, joined by passages, and what the
// designer placed in it. Rooms are hidden and shown as a whole.
#include <optional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "game/maze/MazeRoomSettings.hpp"

namespace engine {
class MeshRenderer;
class NavMeshObstacle;
}  // namespace engine
class MazeCell;
class MazeDoor;
class HideSpot;
class Cabinet;

class MazeRoom : public engine::Component {
 public:
  int32_t settingsIndex = 0;
  MazeRoomSettings settings;
  std::vector<engine::Ref<MazeCell>> cells;  // in order of joining
  std::vector<engine::Ref<engine::MeshRenderer>> renderers;  // switched by the graphics-only hiding

  // Designer-set content.
  bool isTrapRoom = false;
  std::vector<engine::Ref<HideSpot>> hideSpots;
  std::vector<engine::Ref<Cabinet>> roomCabinets;
  std::vector<engine::Ref<MazeDoor>> roomDoors;
  std::vector<engine::Ref<MazeRoom>> neighbourRooms;
  std::vector<engine::Ref<engine::NavMeshObstacle>> obstacles;

  bool IsHidden() const { return isHidden_; }

  void Add(MazeCell& cell);
  // Takes every cell of `room` in its order; that room's own list stays.
  void Assimilate(MazeRoom& room);
  void Enable();
  void Disable();
  void ShowGraphics();
  void HideGraphics();
  void Show(bool graphics_only);
  void Hide(bool graphics_only);

  // ---- queries of the enemy
  // Raises IndexOutOfRange on a room without cells.
  MazeCell& GetRandomCell() const;
  // Draws until the cell is not `ignore_cell`. A room whose only cell is
  // `ignore_cell` gives that cell back (after one draw) instead of looping.
  MazeCell& GetRandomCellExcept(const MazeCell* ignore_cell) const;
  // Raises IndexOutOfRange without hide spots.
  engine::Ref<HideSpot> GetHideSpot() const;
  void BlockDoors(bool value);

  // ---- further queries
  std::vector<MazeCell*> GetRoomCells() const;
  // No list at all when the room has no doors.
  std::optional<std::vector<MazeRoom*>> GetNeighbourRooms() const;
  MazeCell* GetLockerCell() const;
  std::optional<std::vector<MazeCell*>> GetLockerCells() const;
  // A candidate is a cell whose direction from the viewer is less than
  // `fov` degrees from `view_direction`; none gives nullptr without a draw.
  MazeCell* GetRandomCellBaseOnView(engine::Vec3 viewer_position, engine::Vec3 view_direction, float fov) const;
  // Raises IndexOutOfRange for an empty list.
  static engine::Vec3 FindCenterOfTransforms(const std::vector<MazeCell*>& cells);

 private:
  bool isHidden_ = false;
};
