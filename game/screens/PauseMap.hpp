#pragma once
// The map on the pause screen: the player's own memory of the level, and
// nothing they have not seen. PlayerMemory keeps, as the player goes, the
// cells walked, the rooms opened (stood in, or looked into through a door
// the player held open), the cabinets opened with what each held, and the
// clocks read with the hour each showed and its candy. The map draws the
// opened rooms (walked cells lighter, walls and doors), those marks, the
// lockers and the lock of the opened rooms, and where the player stands.
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"

namespace engine {
class Image;
class RectTransform;
struct Sprite;
}  // namespace engine
class MazeCell;
class MazeRoom;
class PlayerMovement;

class PlayerMemory : public engine::Component {
 public:
  struct OpenedCabinet {
    engine::Vec3 at;
    std::shared_ptr<engine::Sprite> candy;  // null: it was empty
  };
  struct ReadClock {
    engine::Vec3 at;
    int hour = 0;
    std::shared_ptr<engine::Sprite> candy;
  };

  engine::Ref<PlayerMovement> player;

  const std::set<std::pair<int, int>>& Walked() const { return walked_; }
  bool Opened(const MazeRoom* room) const { return rooms_.count(room) != 0; }
  int OpenedRoomCount() const { return static_cast<int>(rooms_.size()); }
  const std::vector<OpenedCabinet>& Cabinets() const { return cabinets_; }
  const std::vector<ReadClock>& Clocks() const { return clocks_; }

  void LateUpdate() override;

 private:
  void Note(MazeCell* cell);
  void NoteUse(const PlayerMovement& player);

  engine::Vec3 lastLook_{1e9f, 0, 0};
  int framesSinceLook_ = 0;
  std::set<std::pair<int, int>> walked_;
  std::set<const MazeRoom*> rooms_;
  std::set<const void*> noted_;  // cabinets and clocks already kept
  std::vector<OpenedCabinet> cabinets_;
  std::vector<ReadClock> clocks_;
};

class PauseMap : public engine::Component {
 public:
  engine::Ref<PlayerMemory> memory;
  // The grid's picture, fitted into `box`; the marks go on `marks`.
  engine::Ref<engine::Image> grid;
  engine::Ref<engine::RectTransform> box;
  engine::Ref<engine::RectTransform> marks;
  // The map's own panel, fitted right of the pause panel as it is shown.
  engine::Ref<engine::RectTransform> panel;
  float pausePanelHalfWidth = 390;
  // Texture pixels a cell, and at most this many canvas units a cell (a
  // small seen region is not blown up past it).
  int cellPixels = 12;
  float maxCellUnits = 70;

  // What the last drawing showed, for tests.
  struct Shown {
    int cells = 0;         // cells of the opened rooms drawn
    int walked = 0;        // of them, walked
    int cabinets = 0;
    int candies = 0;       // cabinets that held one
    int clocks = 0;
    int lockers = 0;
    bool lock = false;
  };
  const Shown& LastShown() const { return shown_; }

  void OnEnable() override;
  void Fit();
  void Redraw();

 private:
  // Canvas units inside `box` of a world position.
  engine::Vec2 OnMap(engine::Vec3 world) const;
  engine::RectTransform& Mark(engine::Vec3 world, engine::Vec2 size, engine::Color color,
                              std::shared_ptr<engine::Sprite> sprite);

  Shown shown_;
  engine::Vec3 origin_{0, 0, 0};  // world position of cell (0, 0)'s south-west corner
  engine::Vec2 scale_{1, 1};      // canvas units a world unit
  IntVector2 low_{0, 0};          // the seen region's south-west cell
  IntVector2 extent_{1, 1};       // and its size in cells
};

// The memory on its own object, the map on the pause screen's right.
PauseMap& BuildPauseMap(engine::World& world, engine::SceneObject& pauseScreen, PlayerMovement& player);
