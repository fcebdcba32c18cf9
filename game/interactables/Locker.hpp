#pragma once
// A tall cupboard with a hinged door that the player walks into to hide
// from the enemy, and that the enemy opens to search.
//
// The player hides by walking into the trigger volume facing the locker
// (less than 45 degrees off): the door opens, the player is walked from
// `enterPosition` to `inPosition` over `hideDuration`, the door shuts and the
// player is hidden (body off, unseen by the enemy), facing out. Pushing the
// joystick lets the player out again (PlayerMovement's frame update calls
// Interact, which ends up in Intreract(true)). The enemy's search opens the
// door for two seconds through Intreract(false); the enemy itself decides
// whether it catches a player hidden inside.
//
// The trigger volume must hold both standing points, so that a hidden player
// stays registered with the locker, and the walk between them must be clear:
// the player is moved straight, not walked.
//
// Sounds the enemy makes here fade with its distance to the player and are
// silent beyond `hearDistance`. On the player's respawn every subscribed
// locker forgets its player and closes its door.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/SFX.hpp"
#include "game/interactables/Interactable.hpp"

class Locker : public Interactable {
 public:
  // ---- designer-set
  // The door's hinge; it turns about its local up axis.
  engine::Ref<engine::Transform> hinge;
  // The standing point in front, where entering starts and leaving ends.
  engine::Ref<engine::Transform> enterPosition;
  // The standing point inside.
  engine::Ref<engine::Transform> inPosition;
  float openAngle = 100;
  float closeAngle = 0;
  // Seconds of the walk in.
  float hideDuration = 0.5f;
  // Time scale of the walk out, which eases towards the front.
  float unhideDuration = 0.1f;
  engine::Ref<engine::AudioSource> source;
  SFX openSFX;
  SFX closeSFX;
  // The enemy's distance to the player at which its locker sounds fall silent.
  float hearDistance = 6.5f;

  // The way the door faces: the locker's forward direction.
  engine::Vec3 FaceDirection() const;

  // The player: out when hidden, in when free to move, else nothing. The
  // enemy (isPlayer false): the search routine.
  void Intreract(bool isPlayer) override;
  // For the enemy's animation to bind to; nothing in the game calls them.
  void AIOpenLocker();
  void AICloseLocker();
  // Forgets the player and closes the door (a noise the enemy cannot hear).
  void ResetLocker();
  void OnPlayerCatched();
  void OnPlayerRespawn();

  // The timed routines Intreract starts; none stops another.
  engine::Routine PlayerHide();
  engine::Routine PlayerUnhide();
  engine::Routine CheckLocker();

  // The door set at once to `angle`, with a small noise wave that the enemy
  // hears only when isPlayer.
  void RotateDoor(float angle, bool isPlayer);
  // At the record's volume for the player; for the enemy times
  // 1 - (its distance to the player) / hearDistance.
  void PlayLockerSound(const SFX& sfx, bool isPlayer);

  void Start() override;
  void OnDisable() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The player the routines move: the one in the volume, else the level's.
  PlayerMovement& ThePlayer() const;

  engine::Ref<engine::Transform> tform;
  bool subscribed_ = false;
  engine::EventList::Id catchedListener_ = 0;
  engine::EventList::Id respawnListener_ = 0;
};
