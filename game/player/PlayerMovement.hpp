#pragma once
// The player's controller. Each frame it turns the joystick's deflection
// into smoothed walking of the character controller in fixed world axes
// (up is +z, right is +x, whatever the camera does), turns the body towards
// the way it walks and feeds the animation controller.
//
// It holds the flags the enemy, the lockers and the level manager read and
// write (canControl, IsHidden, IsCatched), the interactable the player
// stands at, and the two events others subscribe to. It answers which maze
// cell and room lie under the player, and it ends the level when the player
// drops into the trigger volume tagged "Exit".
//
// Owns nothing: every reference is the scene's, set by the level builder.
// One per level, reached through `instance`.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/SFX.hpp"

namespace engine {
class Animator;
class CharacterController;
class Collider;
class SceneObject;
class Transform;
}  // namespace engine
class Interactable;
class MazeCell;
class MazeRoom;
class MovePad;
class PlayerCamera;
class UIButton;
class UIBar;
class FootSteps;

// Listeners take no argument; subscribers add and remove themselves.
using OnPlayerCatched = engine::EventList;
using OnPlayerRespawn = engine::EventList;

class PlayerMovement : public engine::Component {
 public:
  static PlayerMovement* instance;

  // Cleared by a locker taking the player and by the game over; set again
  // by ResetPlayer and by the locker letting the player out.
  bool canControl = true;
  // Inside a locker: the enemy cannot see the player.
  bool IsHidden = false;
  // The head bone, which the enemy's line of sight aims at.
  engine::Ref<engine::Transform> head;
  // Pivot of the visible body; tilted when the player falls into the exit.
  engine::Ref<engine::Transform> pivot;
  // The visible body; off while hidden.
  engine::Ref<engine::SceneObject> playerVisual;
  engine::Ref<PlayerCamera> playerCamera;
  engine::Ref<engine::Animator> animator;
  engine::Ref<MovePad> movePad;
  // Shown and hidden by the candy lock.
  engine::Ref<engine::SceneObject> puzzletPanel;
  engine::Ref<UIButton> interactButton;
  engine::Ref<UIButton> lookButton;
  engine::Ref<UIBar> progress;
  engine::Ref<FootSteps> footSteps;
  // Units per second at full deflection.
  float moveSpeed = 4;
  // Rate of the movement smoothing, per second.
  float acceleration = 10;
  // Rate of turning towards the input, per second.
  float turnSpeed = 5;
  // The locker, cabinet, lock, clock or view object the player stands at.
  engine::Ref<Interactable> InteractableObject;
  // A close-up view camera is on.
  bool IsBlind = false;
  // The enemy has caught the player.
  bool IsCatched = false;
  OnPlayerCatched onPlayerCatched;
  OnPlayerRespawn onPlayerRespawn;
  // Played when the player drops into the exit.
  SFX fallScream;

  // The transform every other part moves and turns the player through.
  engine::Transform& GetTransform() const;
  engine::Vec3 Position() const;
  // Length of the smoothed movement, 0 to 1.
  float SpeedFactor() const;
  // Length of the joystick's input this frame, 0 to 1.
  float InputSpeed() const;
  // The cell whose floor lies within 1 unit below the player, or null.
  MazeCell* GetPlayerCell() const;
  // That cell's room, or null.
  MazeRoom* GetPlayerRoom() const;

  // Hidden, and the joystick pushed past 0.1: the frame's update then lets
  // the player out through Interact().
  bool WantsToLeaveHiding() const;
  // Passes the player's interaction to InteractableObject, if any, as
  // Intreract(true). A locker the player walks into calls it, and so does
  // the frame's update when a hidden player pushes the joystick.
  void Interact();
  // An interactable registers itself on entry and clears itself (none) on
  // exit; see Interactable.hpp.
  void SetInteractableObject(engine::Ref<Interactable> obj);
  // Off while the player is inside a locker.
  void HideVisual(bool hide);
  // Fires the "enter" trigger of the animation (into or out of a locker).
  void Enter();
  // World position set, rotation back to identity.
  void SetPosition(engine::Vec3 position);
  // Back into play after a catch; the respawn event comes last, so its
  // subscribers see a free player.
  void ResetPlayer();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void Movement();
  // The collider under the player's feet on the ground layer, or null.
  engine::Collider* GroundBelow() const;

  engine::Transform* getTransform_ = nullptr;
  engine::Ref<engine::CharacterController> controller;
  engine::Vec3 lookDirection{0, 0, 0};
  engine::Quat lookRotation{1, 0, 0, 0};
  engine::Vec3 moveDirection{0, 0, 0};
  engine::Vec3 movement{0, 0, 0};
  float animSpeed = 0;
};
