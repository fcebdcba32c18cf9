#pragma once
// The level's items in the maze: cabinets against walls, the candies, the
// clocks, the candy lock and the exit door in the exit cell, the item
// manager and the inventory, wired to the HUD the level already has.
//
// A laid-out level lists its cabinets, lock and exit (LevelLayout); a grown
// maze gets them once it is whole, from its rooms (PlanGrownItems).
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Template.hpp"
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"
#include "game/scenes/ItemPlacement.hpp"

class Cabinet;
class Candy;
class CandyLock;
class Clock;
class ExitDoor;
class IconFX;
class Inventory;
struct LevelScreens;
class ItemManager;
class PlayerMovement;
class UIImage;

// The interface pieces the items drive. The pop-ups and the inventory's
// rectangle, icon and slot row come from the HUD; the items' builder adds
// the puzzle panel to `hud` itself.
struct ItemHud {
  engine::Ref<engine::Transform> hud;
  engine::Ref<UIImage> emptyPopUp;
  engine::Ref<UIImage> candyPopUp;
  engine::Ref<Inventory> inventory;
};

struct BuiltItems {
  engine::Ref<ItemManager> manager;
  engine::Ref<CandyLock> lock;
  engine::Ref<ExitDoor> door;
};

// The pieces, each standing at a wall of the cell centred at `cellCentre`
// (on `side`) under `parent`, with the level's values. Clocks and candies
// wait out of sight until the deal moves them.
Cabinet& BuildCabinet(engine::World& w, engine::Transform& parent, engine::Vec3 cellCentre, MazeDirection side,
                      const ItemValues& values);
Candy& BuildCandy(engine::World& w, engine::Transform& holder, int index);
Clock& BuildClock(engine::World& w, engine::Transform& holder, int number, const ItemValues& values);
// Adds its puzzle panel to `hud` and hands it to the player.
CandyLock& BuildLock(engine::World& w, engine::Transform& parent, engine::Vec3 cellCentre, MazeDirection side,
                     const ItemValues& values, engine::Transform& hud, PlayerMovement& player);
// In the doorway of the outer wall on `side`.
ExitDoor& BuildExitDoor(engine::World& w, engine::Transform& parent, engine::Vec3 cellCentre, MazeDirection side,
                        const ItemValues& values);


// A drawing on the floor that shows, with no words, how the clocks and the
// lock go together (a view object), and a balloon, in the start cell.
void BuildProps(engine::World& w, engine::Transform& parent, engine::Vec3 start);

// A pit beyond the outer wall on `side` of the cell centred at `cellCentre`:
// its trigger volume, tagged "Exit", ends the level for whoever drops in,
// and a faint red rim marks it in the dark.
void BuildExitPit(engine::World& w, engine::Vec3 cellCentre, MazeDirection side);

// The grown maze's template, furnished with the items as well once it is
// whole (after whatever furnishing it had, before its navigation is built).
engine::Template<Maze> FurnishedWithItems(const engine::Template<Maze>& maze, const LevelData& level,
                                          IntVector2 start, engine::Ref<PlayerMovement> player, ItemHud hud);

// Builds the items into `maze` (whose cells must exist) and the exit pit.
BuiltItems BuildItems(engine::World& w, Maze& maze, const LevelData& level, const ItemPlacement& placement,
                      PlayerMovement& player, const ItemHud& hud);
