/*
 * One downward ray and the enemy's door flag give a single yes or no each physics step.
 * `invisible` remembers the state last applied, so renderers and lights are switched only when
 * that answer changes.
 */
#include "game/enemy/RipperRoomDetector.hpp"

#include "engine/physics/LayerMask.hpp"
#include "engine/physics/Physics.hpp"
#include "game/enemy/RipperAI.hpp"

RipperRoomDetector* RipperRoomDetector::instance = nullptr;

namespace {
constexpr float kFloorRay = 2.0f;
}

void RipperRoomDetector::Awake() { instance = this; }

void RipperRoomDetector::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RipperRoomDetector::Start() { tform = transform(); }

void RipperRoomDetector::FixedUpdate() { MeshVisibilityCheck(); }

void RipperRoomDetector::MeshVisibilityCheck() {
  const engine::Transform& from = tform ? *tform : transform();
  engine::RaycastHit hit;
  const bool floor =
      engine::Physics::Raycast(from.Position(), -engine::math::kUp, hit, kFloorRay, engine::kDefaultRaycastLayers);
  // `AI` is read only when the ray finds no floor.
  DrawGraphics(floor || AI->IsDoorZone);
}

void RipperRoomDetector::DrawGraphics(bool value) {
  if (value) {
    ShowMesh();
  } else {
    HideMesh();
  }
}

void RipperRoomDetector::ShowMesh() {
  // Without this return Boo would run at every physics step over a floor. As `invisible` starts
  // false, the enemy must be hidden once before its first Boo.
  if (!invisible) return;
  invisible = false;
  mainRenderer->SetEnabled(true);
  for (auto& r : otherRenderers) r->SetEnabled(true);
  for (auto& l : lights) l->SetEnabled(true);
  AI->Boo();
}

void RipperRoomDetector::HideMesh() {
  if (invisible) return;
  invisible = true;
  mainRenderer->SetEnabled(false);
  for (auto& r : otherRenderers) r->SetEnabled(false);
  for (auto& l : lights) l->SetEnabled(false);
}
