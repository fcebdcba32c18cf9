/*
 * Gathers what the player meets during play and turns it into a picture with marks when the pause
 * screen comes up. PlayerMemory adds to its sets and lists in LateUpdate, and nothing here takes
 * an entry out again. PauseMap::OnEnable fits the panel, then Redraw bounds the cells of the
 * opened rooms, paints them into a texture and lays the marks over it. Redraw must set origin_,
 * low_, extent_ and scale_ before the first Mark, which is placed through OnMap.
 */
#include "game/screens/PauseMap.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/Sprite.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/screens/UiKit.hpp"

using engine::Color;
using engine::Vec2;
using engine::Vec3;

// ---------------------------------------------------------------- memory

void PlayerMemory::LateUpdate() {
  PlayerMovement* p = player.Get();
  if (!p || p->IsCatched) return;
  // The floor is looked for again only once the player has moved a little
  // (or a door may have swung): a ray a frame for a standing player is waste.
  const Vec3 here = p->Position();
  // lastLook_ starts a billion units off, so the first frame counts as moved and looks at once.
  // The distance runs from the last look, not the last frame, so slow creeping adds up until it
  // passes 0.05.
  const bool moved = engine::math::Length(here - lastLook_) > 0.05f;
  if (moved || ++framesSinceLook_ >= 15) {
    lastLook_ = here;
    framesSinceLook_ = 0;
    Note(p->GetPlayerCell());
  }
  // Outside the throttle: a cabinet opened and shut again, or a clock read briefly, between two
  // looks would otherwise be missed.
  NoteUse(*p);
}

void PlayerMemory::Note(MazeCell* cell) {
  if (cell) {
    walked_.insert({cell->coordinates.x, cell->coordinates.z});
    if (cell->room) rooms_.insert(cell->room.Get());
    // A door held open shows the room beyond it.
    for (const auto& edge : cell->edges) {
      const auto* door = dynamic_cast<const MazeDoor*>(edge.Get());
      if (door && !door->IsClosed() && door->otherCell && door->otherCell->room) {
        rooms_.insert(door->otherCell->room.Get());
      }
    }
  }
}

void PlayerMemory::NoteUse(const PlayerMovement& p) {
  Interactable* at = p.InteractableObject.Get();
  // An object is noted once, by its address. A shut cabinet or unread clock is not put in noted_,
  // so it is tried again until it counts.
  if (!at || noted_.count(at)) return;
  if (auto* cabinet = dynamic_cast<Cabinet*>(at); cabinet && cabinet->IsOpen) {
    noted_.insert(at);
    cabinets_.push_back({cabinet->transform().Position(), cabinet->candy ? cabinet->candy->icon : nullptr});
  } else if (auto* clock = dynamic_cast<Clock*>(at); clock && clock->viewCamera && clock->viewCamera->ActiveSelf()) {
    noted_.insert(at);
    clocks_.push_back({clock->transform().Position(), clock->timeValue, clock->candyIcon});
  }
}

// ---------------------------------------------------------------- map

namespace {

const Color kWalked{0.36f, 0.3f, 0.26f, 1};
const Color kSeen{0.17f, 0.15f, 0.15f, 1};
const Color kWall{0.85f, 0.8f, 0.72f, 1};
const Color kDoor{0.75f, 0.3f, 0.15f, 1};

struct Canvas {
  int w, h;
  std::vector<uint8_t> px;
  // Paints x0 up to but not including x1, and y likewise, clipped so that no index leaves px.
  // Colours replace what is there, so a wall painted after its floor covers it.
  void Fill(int x0, int y0, int x1, int y1, Color c) {
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
        uint8_t* p = &px[static_cast<std::size_t>((y * w + x) * 4)];
        p[0] = static_cast<uint8_t>(c.r * 255);
        p[1] = static_cast<uint8_t>(c.g * 255);
        p[2] = static_cast<uint8_t>(c.b * 255);
        p[3] = static_cast<uint8_t>(c.a * 255);
      }
    }
  }
};

}  // namespace

void PauseMap::OnEnable() {
  Fit();
  Redraw();
}

void PauseMap::Fit() {
  if (!panel) return;
  // In the room right of the pause panel, shrunk on a squarer screen.
  const float half = engine::RectTransform::Of(sceneObject()).rect().width * 0.5f;
  // With a canvas 1920 wide, room is 960 - 390 = 570 and the scale 530 / 500 is held at 1; at 1440
  // wide room is 330, giving 290 / 500 = 0.58.
  const float room = half - pausePanelHalfWidth;
  const float scale = std::clamp((room - 40) / panel->SizeDelta().x, 0.45f, 1.0f);
  panel->transform().SetLocalScale({scale, scale, 1});
  panel->SetAnchoredPosition({-room * 0.5f, 0});
}

// Example: with low_ (2, 4) and extent_ (3, 2) the middle is (3.5, 5). The centre of cell (2, 4)
// is (2.5, 4.5) from origin_, so at 70 units a cell it lands at (-70, -35).
Vec2 PauseMap::OnMap(Vec3 world) const {
  // From the middle of the seen region, which the box centres.
  const Vec2 mid{static_cast<float>(low_.x) + static_cast<float>(extent_.x) * 0.5f,
                 static_cast<float>(low_.z) + static_cast<float>(extent_.z) * 0.5f};
  return {(world.x - origin_.x - mid.x) * scale_.x, (world.z - origin_.z - mid.y) * scale_.y};
}

engine::RectTransform& PauseMap::Mark(Vec3 world, Vec2 size, Color color, std::shared_ptr<engine::Sprite> sprite) {
  engine::RectTransform& r = uikit::Rect(this->world(), "Mark", marks->transform(), {0.5f, 0.5f}, OnMap(world), size);
  uikit::Picture(r, color, std::move(sprite));
  return r;
}

void PauseMap::Redraw() {
  shown_ = {};
  // The old marks go before the early returns below, so a map with nothing to show keeps none of
  // them.
  std::vector<engine::Transform*> old = marks->transform().Children();
  for (engine::Transform* t : old) world().Destroy(t->sceneObject());
  const Maze* maze = Maze::instance;
  // A laid-out maze keeps no grid of its cells: they are its children.
  const std::vector<MazeCell*> all =
      maze ? maze->sceneObject().GetComponentsInChildren<MazeCell>(true) : std::vector<MazeCell*>{};
  if (all.empty() || !memory || maze->size.x <= 0 || maze->size.z <= 0) {
    grid->SetEnabled(false);
    return;
  }
  // One cell is enough to find the corner, as cells are taken to be one world unit wide and to
  // stand at their centres: cell (3, 1) at x 3.5, z 1.5 gives (0, 0).
  const MazeCell& any = *all.front();
  origin_ = any.Position() - Vec3(static_cast<float>(any.coordinates.x) + 0.5f, 0,
                                  static_cast<float>(any.coordinates.z) + 0.5f);
  const PlayerMemory& mem = *memory;
  // Only what was seen, and the map's frame around it alone: the size of
  // the maze is not given away either.
  std::vector<const MazeCell*> seen;
  IntVector2 lo{1 << 20, 1 << 20}, hi{-(1 << 20), -(1 << 20)};
  for (const MazeCell* cell : all) {
    if (!cell->room || !mem.Opened(cell->room.Get())) continue;
    seen.push_back(cell);
    lo = {std::min(lo.x, cell->coordinates.x), std::min(lo.z, cell->coordinates.z)};
    hi = {std::max(hi.x, cell->coordinates.x), std::max(hi.z, cell->coordinates.z)};
  }
  if (seen.empty()) {
    grid->SetEnabled(false);
    return;
  }
  grid->SetEnabled(true);
  low_ = lo;
  // Both ends count, so columns 2 to 4 give 3. With at least one seen cell neither size can be 0,
  // which the divisions below rely on.
  extent_ = {hi.x - lo.x + 1, hi.z - lo.z + 1};
  const Vec2 room = box->SizeDelta();
  // In a box of 460 by 460, 10 by 4 cells give min(46, 115, 70) = 46, while 3 by 2 are held at 70.
  // One scale for both axes keeps cells square.
  const float perCell = std::min({room.x / static_cast<float>(extent_.x), room.y / static_cast<float>(extent_.z),
                                  maxCellUnits});
  scale_ = {perCell, perCell};
  grid->rectTransform()->SetSizeDelta({perCell * static_cast<float>(extent_.x), perCell * static_cast<float>(extent_.z)});

  // The grid: the opened rooms' cells, walked ones lighter, their walls and
  // doors; north up the picture.
  const int c = cellPixels;
  Canvas canvas{extent_.x * c, extent_.z * c,
                std::vector<uint8_t>(static_cast<std::size_t>(extent_.x * c * extent_.z * c * 4), 0)};
  for (const MazeCell* cell : seen) {
    {
      const bool walked = mem.Walked().count({cell->coordinates.x, cell->coordinates.z}) != 0;
      ++shown_.cells;
      shown_.walked += walked;
      const int x0 = (cell->coordinates.x - lo.x) * c;
      // Rows are counted from the northern edge: with z running 4 to 5 and 12 pixels a cell, z 5
      // starts at row 0 and z 4 at row 12.
      const int y0 = (hi.z - cell->coordinates.z) * c;
      canvas.Fill(x0, y0, x0 + c, y0 + c, walked ? kWalked : kSeen);
      for (int d = 0; d < 4; ++d) {
        const MazeCellEdge* edge = cell->GetEdge(static_cast<MazeDirection>(d));
        const bool wall = dynamic_cast<const MazeWall*>(edge) != nullptr;
        const bool door = dynamic_cast<const MazeDoor*>(edge) != nullptr;
        if (!wall && !door) continue;
        const Color ink = wall ? kWall : kDoor;
        // A door is the middle of its side.
        const int from = door ? c / 4 : 0, to = door ? c - c / 4 : c;
        // At 12 pixels a cell a door runs from 3 to 9. Strokes stay inside their own cell, so the
        // next cell's floor, painted later, cannot cover them.
        switch (static_cast<MazeDirection>(d)) {
          case MazeDirection::North: canvas.Fill(x0 + from, y0, x0 + to, y0 + 2, ink); break;
          case MazeDirection::South: canvas.Fill(x0 + from, y0 + c - 2, x0 + to, y0 + c, ink); break;
          case MazeDirection::East: canvas.Fill(x0 + c - 2, y0 + from, x0 + c, y0 + to, ink); break;
          case MazeDirection::West: canvas.Fill(x0, y0 + from, x0 + 2, y0 + to, ink); break;
        }
      }
    }
  }
  auto texture = std::make_shared<engine::Texture>(canvas.w, canvas.h, std::move(canvas.px));
  texture->filterMode = engine::FilterMode::Point;
  texture->name = "pause map";
  grid->sprite = engine::Sprite::Create(texture, "pause map");

  // The marks, in the cells where they stand.
  const float k = perCell;
  for (const MazeCell* cell : seen) {
    if (cell->locker) {
      Mark(cell->locker->transform().Position(), Vec2(0.3f, 0.3f) * k, Color(0.3f, 0.42f, 0.36f, 1), nullptr);
      ++shown_.lockers;
    }
  }
  for (const auto& cabinet : mem.Cabinets()) {
    Mark(cabinet.at, Vec2(0.42f, 0.42f) * k, Color(0.5f, 0.36f, 0.22f, 1), nullptr);
    ++shown_.cabinets;
    if (cabinet.candy) {
      Mark(cabinet.at, Vec2(0.36f, 0.36f) * k, Color::White(), cabinet.candy);
      ++shown_.candies;
    }
  }
  // A clock's hour stays legible on a map of many cells.
  const float faceSize = std::max(0.6f * k, 30.0f);
  for (const auto& clock : mem.Clocks()) {
    // The face is 0.6 of a cell but at least 30 units: 42 at 70 units a cell, and 30 at 46, where
    // 0.6 would give 27.6.
    engine::RectTransform& face = Mark(clock.at, Vec2(faceSize, faceSize), kWall, engine::Sprite::Named("circle"));
    uikit::Label(uikit::Stretch(world(), "Hour", face.transform()), std::to_string(clock.hour),
                 static_cast<int>(faceSize * 0.75f), Color(0.1f, 0.06f, 0.05f, 1), true);
    if (clock.candy) {
      engine::RectTransform& mark = Mark(clock.at, Vec2(faceSize, faceSize) * 0.75f, Color::White(), clock.candy);
      mark.SetAnchoredPosition(mark.AnchoredPosition() + Vec2(0, -faceSize * 0.8f));
    }
    ++shown_.clocks;
  }
  if (const CandyLock* lock = world().FindObjectOfType<CandyLock>(true)) {
    // It hangs on a wall, its face out into its own cell.
    const Vec3 p = lock->transform().Position() + 0.2f * lock->transform().Forward() - origin_;
    // The step of 0.2 off the wall decides between the two cells that share it: a lock at x 3
    // facing west gives 2.8, so column 2. A cast without floor would turn -0.2 into 0.
    const IntVector2 at{static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.z))};
    const MazeCell* cell = nullptr;
    for (const MazeCell* c : seen) {
      if (c->coordinates == at) cell = c;
    }
    if (cell) {
      engine::RectTransform& r = Mark(lock->transform().Position(), Vec2(0.4f, 0.4f) * k, Color(0.85f, 0.65f, 0.2f, 1),
                                      nullptr);
      Mark(lock->transform().Position(), Vec2(0.12f, 0.2f) * k, Color(0.1f, 0.06f, 0.05f, 1), nullptr);
      (void)r;
      shown_.lock = true;
    }
  }
  if (mem.player) Mark(mem.player->Position(), Vec2(0.34f, 0.34f) * k, uikit::kBlood, engine::Sprite::Named("circle"));
}

// Expects a pause screen that is still inactive, as BuildPauseScreen leaves it: the references are
// filled in after the component is added, and OnEnable leads to Redraw, which uses marks at once.
PauseMap& BuildPauseMap(engine::World& w, engine::SceneObject& pauseScreen, PlayerMovement& player) {
  // An object of its own keeps LateUpdate going while the pause screen is inactive, which is when
  // there is something to remember.
  PlayerMemory& memory = w.CreateObject("Player Memory").AddComponent<PlayerMemory>();
  memory.player = player;
  // Right of the pause panel, clear of its edge on a wide screen.
  engine::RectTransform& panel = uikit::Rect(w, "Map", pauseScreen.transform(), {1, 0.5f}, {-285, 0}, {500, 600});
  uikit::Panel(w, panel, uikit::kPanel, uikit::kEdge, 4);
  uikit::Label(uikit::Rect(w, "Title", panel.transform(), {0.5f, 1}, {0, -48}, {460, 60}), "What you have seen", 36,
               uikit::kInk, true);
  engine::RectTransform& box = uikit::Rect(w, "Box", panel.transform(), {0.5f, 0.5f}, {0, -30}, {460, 460});
  engine::RectTransform& gridRect = uikit::Rect(w, "Grid", box.transform(), {0.5f, 0.5f}, {0, 0}, {460, 460});
  engine::Image& grid = uikit::Picture(gridRect, Color::White());
  // Made after the grid so that it draws over it, and stretched over the box so that its centre is
  // the point OnMap measures from.
  engine::RectTransform& marks = uikit::Stretch(w, "Marks", box.transform());
  PauseMap& map = pauseScreen.AddComponent<PauseMap>();
  map.memory = memory;
  map.grid = grid;
  map.box = box;
  map.marks = marks;
  map.panel = panel;
  return map;
}
