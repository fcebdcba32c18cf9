/*
 * Smooths the joystick's deflection into a velocity that drives the character controller and the
 * animator. Awake publishes the instance and caches the transform, Start finds the controller, and
 * from then on Update first lets a hidden player out and then walks while canControl holds. Cell
 * and room lookups build on one short ray down to the ground layer, which needs a GameManager for
 * its mask. The exit trigger ends the level, and ResetPlayer puts flags, camera and visuals back
 * for another try.
 */
#include "game/player/PlayerMovement.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Interactable.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/MovePad.hpp"

using engine::Vec3;

PlayerMovement* PlayerMovement::instance = nullptr;

namespace {

// The turn follows only a real input; a trace of deflection would spin the
// body towards noise.
constexpr float kTurnThreshold = 0.5f;
// A hidden player leaves the locker only for a deliberate push.
constexpr float kLeaveHideDeflection = 0.1f;
// The walk cycle never plays slower than this, even standing still.
constexpr float kMinAnimationSpeed = 0.6f;
constexpr float kGroundRayLength = 1.0f;

GameManager& LevelManager() {
  if (GameManager::instance == nullptr) throw engine::MissingReference("GameManager.instance is not set");
  return *GameManager::instance;
}

}  // namespace

void PlayerMovement::Awake() {
  instance = this;
  getTransform_ = &transform();
}

void PlayerMovement::OnDestroy() {
  // A later player's Awake may have replaced the pointer; then it is not this object's to clear.
  if (instance == this) instance = nullptr;
}

void PlayerMovement::Start() { controller = GetComponent<engine::CharacterController>(); }

// Falls back to the component's own transform when asked before Awake has cached it.
engine::Transform& PlayerMovement::GetTransform() const { return getTransform_ ? *getTransform_ : transform(); }

Vec3 PlayerMovement::Position() const { return GetTransform().Position(); }

float PlayerMovement::SpeedFactor() const { return engine::math::Length(movement); }

float PlayerMovement::InputSpeed() const { return engine::math::Length(movePad->MoveInput()); }

engine::Collider* PlayerMovement::GroundBelow() const {
  engine::RaycastHit hit;
  auto& physics = world().GetSystem<engine::PhysicsWorld>();
  if (!physics.Raycast(Position(), engine::math::kDown, hit, kGroundRayLength, LevelManager().groundLayer)) {
    return nullptr;
  }
  return hit.collider;
}

MazeCell* PlayerMovement::GetPlayerCell() const {
  engine::Collider* ground = GroundBelow();
  // The collider may sit on an object below the cell's own, so the cell is searched for up the
  // parents.
  return ground ? ground->sceneObject().GetComponentInParent<MazeCell>() : nullptr;
}

MazeRoom* PlayerMovement::GetPlayerRoom() const {
  MazeCell* cell = GetPlayerCell();
  return cell ? cell->room.Get() : nullptr;
}

void PlayerMovement::Interact() {
  if (Interactable* target = InteractableObject.Get()) target->Intreract(true);
}

void PlayerMovement::SetInteractableObject(engine::Ref<Interactable> obj) { InteractableObject = obj; }

void PlayerMovement::HideVisual(bool hide) { playerVisual->SetActive(!hide); }

void PlayerMovement::Enter() { animator->SetTrigger("enter"); }

void PlayerMovement::SetPosition(Vec3 position) {
  GetTransform().SetPositionAndRotation(position, engine::math::kIdentity);
}

void PlayerMovement::ResetPlayer() {
  playerCamera->ResetCamera();
  InteractableObject.Reset();
  // A player built without feet (a bare rig) still comes back.
  if (footSteps) footSteps->SetEnabled(true);
  canControl = true;
  playerVisual->SetActive(true);
  IsHidden = false;
  IsCatched = false;
  if (onPlayerRespawn.Count() > 0) onPlayerRespawn.Invoke();
}

bool PlayerMovement::WantsToLeaveHiding() const {
  return IsHidden && engine::math::Length(movePad->MoveInput()) > kLeaveHideDeflection;
}

void PlayerMovement::Update() {
  // Runs before Movement, so that a locker handing back canControl during Interact lets the walk
  // begin in the same frame.
  if (WantsToLeaveHiding()) Interact();
  if (canControl) Movement();
}

void PlayerMovement::Movement() {
  const Vec3 input = movePad->MoveInput();
  moveDirection = Vec3(input.x, 0, input.y);
  const float dt = engine::Time::DeltaTime();
  // The share of the gap closed this frame: with acceleration 10, a dt of 0.02 gives 0.2, and a
  // frame of 0.1 s or longer lands on the input instead of overshooting it.
  const float t = engine::math::Clamp01(acceleration * dt);
  movement += (moveDirection - movement) * t;
  animSpeed = std::max(SpeedFactor(), kMinAnimationSpeed);

  engine::Animator& anim = *animator;
  anim.SetFloat("move_speed", SpeedFactor());
  anim.SetFloat("animation_speed", animSpeed);
  anim.SetBool("control", canControl);
  anim.SetBool("isJoyPressed", movePad->isPressed());

  lookDirection = engine::math::Normalized(moveDirection);
  if (engine::math::Length(lookDirection) > kTurnThreshold) {
    lookRotation = engine::math::LookRotation(lookDirection, engine::math::kUp);
    engine::Transform& body = GetTransform();
    // lookRotation is the goal, not the result: at turnSpeed 5 and a dt of 0.02 the body covers a
    // tenth of the blend this frame.
    body.SetRotation(engine::math::Lerp(body.Rotation(), lookRotation, engine::math::Clamp01(turnSpeed * dt)));
  }

  // A velocity in units per second, so dt is not multiplied in here.
  controller->SimpleMove(movement * moveSpeed);
}

// Only the volume tagged "Exit" counts. The footsteps are off and the falling pose is in place
// before the level manager ends the game.
void PlayerMovement::OnTriggerEnter(engine::Collider& other) {
  if (!other.CompareTag("Exit")) return;
  // fallScream plays on a free source of the sound manager once it exists.
  if (footSteps) footSteps->SetEnabled(false);
  animator->SetBool("fall", true);
  pivot->SetLocalEulerAngles({-110, 0, 0});
  LevelManager().EndGame();
}
