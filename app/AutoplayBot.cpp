#include "app/AutoplayBot.hpp"

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"

namespace app {
namespace {
constexpr float kReached = 0.25f;       // close enough to a corner
constexpr double kStuckSeconds = 4.0;   // no progress: pick another cell
constexpr float kDragPixels = 80.0f;    // beyond the knob's radius: full speed
}  // namespace

void AutoplayBot::Release() {
  if (!pressing_) return;
  world().GetSystem<engine::InputSystem>().QueueRelease(anchor_);
  pressing_ = false;
}

void AutoplayBot::ChooseTarget(engine::Vec3 from) {
  hasTarget_ = false;
  Maze* maze = Maze::instance;
  if (!maze || !maze->isComplete) return;
  std::vector<MazeRoom*> rooms = maze->GetRooms();
  if (rooms.empty()) return;
  MazeRoom* room = rooms[static_cast<std::size_t>(random_.Range(0, static_cast<int32_t>(rooms.size())))];
  if (!room || room->cells.empty()) return;
  MazeCell* cell = room->cells[static_cast<std::size_t>(random_.Range(0, static_cast<int32_t>(room->cells.size())))].Get();
  if (!cell) return;
  engine::NavMeshPath path;
  if (!engine::NavMesh::CalculatePath(from, cell->Position(), path) || path.corners.size() < 2) return;
  corners_ = path.corners;
  corner_ = 1;
  target_ = cell->Position();
  hasTarget_ = true;
  lastProgressTime_ = world().clock().realTime;
  bestDistance_ = engine::math::Distance(from, target_);
}

void AutoplayBot::FrameBegin() {
  engine::SceneObject* player = world().FindWithTag("Player");
  if (!player) {
    Release();
    hasTarget_ = false;
    return;
  }
  const auto* movement = player->GetComponent<PlayerMovement>();
  // Walked into a locker: as a person would, lift the finger and push again
  // to step out.
  if (movement && movement->IsHidden && !movement->IsCatched) {
    if (pressing_) {
      Release();
      return;
    }
    auto& input = world().GetSystem<engine::InputSystem>();
    const engine::Vec2 screen = input.ScreenSize();
    anchor_ = {screen.x * 0.25f, screen.y * 0.35f};
    input.QueuePress(anchor_);
    input.QueueMove(anchor_ + engine::Vec2(0, kDragPixels));
    pressing_ = true;
    hasTarget_ = false;
    return;
  }
  // Held (a grown level's intro, a catch, the walk into or out of a
  // locker): wait, as a person would, rather than drag on a joystick that
  // is not there.
  if (movement && !movement->canControl) {
    Release();
    hasTarget_ = false;
    return;
  }
  engine::Vec3 at = player->transform().Position();
  if (!hasTarget_) ChooseTarget(at);
  if (!hasTarget_) {
    Release();
    return;
  }
  // Advance along the corners on the ground plane.
  while (corner_ < corners_.size()) {
    engine::Vec3 d = corners_[corner_] - at;
    d.y = 0;
    if (engine::math::Length(d) > kReached) break;
    ++corner_;
  }
  float distance = engine::math::Distance(at, target_);
  if (distance + 0.05f < bestDistance_) {
    bestDistance_ = distance;
    lastProgressTime_ = world().clock().realTime;
  }
  if (corner_ >= corners_.size()) {
    ++reached_;
    hasTarget_ = false;
    Release();
    return;
  }
  if (world().clock().realTime - lastProgressTime_ > kStuckSeconds) {
    hasTarget_ = false;
    Release();
    return;
  }
  engine::Vec3 d = corners_[corner_] - at;
  engine::Vec2 dir = engine::math::Normalized(engine::Vec2(d.x, d.z));
  auto& input = world().GetSystem<engine::InputSystem>();
  engine::Vec2 screen = input.ScreenSize();
  if (!pressing_) {
    anchor_ = {screen.x * 0.25f, screen.y * 0.35f};
    input.QueuePress(anchor_);
    pressing_ = true;
  }
  // Up the screen is north (+z), right is east (+x).
  input.QueueMove(anchor_ + dir * kDragPixels);
}

}  // namespace app
