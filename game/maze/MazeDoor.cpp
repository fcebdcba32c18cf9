#include "game/maze/MazeDoor.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"

const engine::Quat MazeDoor::normalRotation = engine::math::AngleAxis(-90.0f, engine::math::kUp);
const engine::Quat MazeDoor::mirroredRotation = engine::math::AngleAxis(90.0f, engine::math::kUp);

void MazeDoor::Awake() { tform = transform(); }

bool MazeDoor::IsClosed() const {
  return engine::math::Dot(hinge->LocalRotation(), engine::math::kIdentity) > 0.999999f;
}

MazeDoor* MazeDoor::OtherSideOfDoor() const {
  MazeCell* other = otherCell.Get();
  if (!other) return nullptr;
  return dynamic_cast<MazeDoor*>(other->GetEdge(MazeDirections::GetOpposite(direction)));
}

void MazeDoor::Initialize(MazeCell& primary, MazeCell* other, MazeDirection d) {
  MazeCellEdge::Initialize(primary, other, d);
  if (OtherSideOfDoor()) {
    isMirrored = true;
    engine::Transform& h = *hinge;
    h.SetLocalScale({-1, 1, 1});
    engine::Vec3 p = h.LocalPosition();
    h.SetLocalPosition({-p.x, p.y, p.z});
  }
  // The frame (every child but the hinge) takes the wall colour of its room.
  const auto& wallMaterial = cell->room->settings.wallMaterial;
  for (engine::Transform* child : transform().Children()) {
    if (child == hinge.Get()) continue;
    if (auto* r = child->sceneObject().GetComponent<engine::MeshRenderer>()) r->SetMaterial(wallMaterial);
  }
}
