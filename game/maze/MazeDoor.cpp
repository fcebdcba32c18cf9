#include "game/maze/MazeDoor.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/player/PlayerMovement.hpp"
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

MazeDoor& MazeDoor::OtherHalf() const {
  MazeDoor* other = OtherSideOfDoor();
  if (!other) throw engine::MissingReference("The door '" + name() + "' has no other half.");
  return *other;
}

void MazeDoor::Start() {
  // Subscribed once, the first time the door is active; a door disabled
  // later (its room hidden) leaves and does not come back, so it keeps its
  // state on a respawn.
  if (startedOnce_) return;
  startedOnce_ = true;
  if (PlayerMovement* p = PlayerMovement::instance) {
    respawnListener_ = p->onPlayerRespawn.AddListener([this] { OnPlayerRespawn(); });
    subscribed_ = true;
  }
}

void MazeDoor::OnDisable() {
  if (!subscribed_) return;
  if (PlayerMovement* p = PlayerMovement::instance) p->onPlayerRespawn.RemoveListener(respawnListener_);
  subscribed_ = false;
}

void MazeDoor::OpenDoor() {
  MazeDoor& other = OtherHalf();
  colider->SetEnabled(false);
  other.colider->SetEnabled(false);
  if (!IsClosed()) return;
  const engine::Quat r = isMirrored ? mirroredRotation : normalRotation;
  hinge->SetLocalRotation(r);
  other.hinge->SetLocalRotation(r);
  PlayDoorSound(openSFX, 5);
}

void MazeDoor::CloseDoor() {
  MazeDoor& other = OtherHalf();
  colider->SetEnabled(true);
  other.colider->SetEnabled(true);
  if (!IsClosed()) PlayDoorSound(closeSFX, 6);
  hinge->SetLocalRotation(engine::math::kIdentity);
  other.hinge->SetLocalRotation(engine::math::kIdentity);
  player.Reset();
  ripper.Reset();
}

void MazeDoor::ResetDoor() {
  MazeDoor& other = OtherHalf();
  hinge->SetLocalRotation(engine::math::kIdentity);
  other.hinge->SetLocalRotation(engine::math::kIdentity);
  // Both halves: a half that no longer hears the respawn (its room hidden)
  // must not hold the doorway open with a visitor long gone.
  player.Reset();
  ripper.Reset();
  other.player.Reset();
  other.ripper.Reset();
  colider->SetEnabled(true);
  other.colider->SetEnabled(true);
}

void MazeDoor::OnPlayerEntered() {
  OpenDoor();
  OtherHalf().cell->room->Show(false);
}

void MazeDoor::OnPlayerExited() { CloseDoor(); }

void MazeDoor::OnPlayerRespawn() { ResetDoor(); }

void MazeDoor::OnEnemyEntered() { OpenDoor(); }

void MazeDoor::OnEnemyExit() { CloseDoor(); }

namespace {

// As loud as the enemy is near the player; a walking enemy eases it open.
float EnemyDoorVolume(const RipperAI& ripper, float hearDistance) {
  const float k = ripper.IsShifting ? 0.1f : 1.0f;
  return std::clamp(k * (1 - engine::math::Length(ripper.PlayerVector) / hearDistance), 0.0f, 1.0f);
}

}  // namespace

void MazeDoor::PlayDoorSound(const SFX& sfx, float noize_distance) {
  // A door opened by the player is as loud as the steps that pushed it,
  // and never quite silent. A door stepped through by the keyboard marker
  // has no visitor: it plays at the record's volume, for no enemy's ears.
  bool isPlayer = false;
  if (player) {
    isPlayer = true;
    doorVolume = (player->footSteps ? player->footSteps->Volume() : 0.0f) + 0.0065f;
  } else if (ripper) {
    doorVolume = EnemyDoorVolume(*ripper, hearDistance);
  } else {
    doorVolume = 1.0f;
  }
  if (NoizeVizualisator* noise = NoizeVizualisator::instance) {
    // A door swung again while a ring of this doorway still grows draws that
    // ring over from the start (the enemy hears it anew): someone dithering
    // on the sill stacked a dozen rings on one another.
    const engine::Vec3 at = center->Position();
    NoizeWave* again = nullptr;
    const MazeDoor* halves[] = {this, OtherSideOfDoor()};
    for (const MazeDoor* half : halves) {
      if (!half || !half->wave_) continue;
      NoizeWave& w = *half->wave_;
      const engine::Vec3 d = w.tform->Position() - engine::Vec3(at.x, 0, at.z);
      if (w.sceneObject().ActiveInHierarchy() && engine::math::Length(d) < 0.05f) again = &w;
    }
    if (again) {
      again->Draw(at, doorVolume, noize_distance, 3, isPlayer);
      wave_ = *again;
    } else if (NoizeWave* drawn = noise->DrawNoizeWave(at, doorVolume, noize_distance, 3, isPlayer)) {
      wave_ = *drawn;
    }
  }
  // The half in a room just hidden cannot sound.
  if (source->IsActiveAndEnabled()) Extensions::Play(*source, sfx, doorVolume);
}

void MazeDoor::OnTriggerStay(engine::Collider& other) {
  engine::SceneObject& o = other.sceneObject();
  if (o.CompareTag("Player")) {
    player = o.GetComponent<PlayerMovement>();
    if (player.IsEmpty()) return;
    playerAngle = engine::math::Angle(transform().Forward(), o.transform().Forward());
    if (IsClosed() && playerAngle < 60) OnPlayerEntered();
  }
  if (o.CompareTag("Enemy") && ripper.IsEmpty()) {
    ripper = o.GetComponent<RipperAI>();
    if (ripper && IsClosed()) OnEnemyEntered();
  }
}

bool MazeDoor::PlayerInDoorway() const {
  const MazeDoor* other = OtherSideOfDoor();
  return player || (other && other->player);
}

bool MazeDoor::EnemyInDoorway() const {
  const MazeDoor* other = OtherSideOfDoor();
  return ripper || (other && other->ripper);
}

void MazeDoor::OnTriggerExit(engine::Collider& other) {
  // One doorway, two volumes (one on each cell's side): open until the last
  // of the two has left both halves.
  // The leaver is still recorded while the door closes: its sound is the
  // leaver's.
  const MazeDoor* half = OtherSideOfDoor();
  if (other.sceneObject().CompareTag("Player")) {
    const bool stays = (half && half->player) || EnemyInDoorway();
    if (!stays) OnPlayerExited();
    player.Reset();
  } else if (other.sceneObject().CompareTag("Enemy")) {
    const bool stays = (half && half->ripper) || PlayerInDoorway();
    if (!stays) OnEnemyExit();
    ripper.Reset();
  }
}
