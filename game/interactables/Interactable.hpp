#pragma once
// The base of everything the player can use: lockers, cabinets, the candy
// lock, clocks and view objects.
//
// How an interactable registers with the player. Each physics step while a
// collider tagged "Player" overlaps the interactable's trigger volume, the
// derived class calls NoticePlayer(other) from its OnTriggerStay: the first
// time, it takes that collider's PlayerMovement into `player` and calls
// player->SetInteractableObject(this). The derived class then measures its
// angle to the player (AngleFromForward) and acts on it. When the collider
// stops overlapping, the derived class calls ForgetPlayer() from its
// OnTriggerExit, which calls SetInteractableObject(none) and clears
// `player`. Each derived class adds its own guards around these calls.
//
// Where two volumes overlap (a locker beside a cabinet), leaving one must
// not leave the player with nothing while it stands in the other: an
// object clears the player's interactable only when it is itself, and one
// that still holds the player takes the empty place again on its next step.
//
// The player uses the object through PlayerMovement::Interact(), which calls
// Intreract(true) on the registered interactable; the enemy calls
// Intreract(false) on a locker it searches.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {
class Collider;
}
class PlayerMovement;

class Interactable : public engine::Component {
 public:
  // Use the object: isPlayer is true for the player, false for the enemy.
  virtual void Intreract(bool isPlayer);
  // Nothing gives it a body; kept for objects that act on their own.
  virtual void AutoInteract();

 protected:
  // The shared first step while `other` overlaps the trigger volume: null
  // unless `other` is tagged "Player"; otherwise the player, registered
  // with this object the first time it is seen.
  PlayerMovement* NoticePlayer(engine::Collider& other);
  // The player left: unregister (SetInteractableObject with none) and forget.
  void ForgetPlayer();
  static bool IsPlayer(const engine::Collider& other);
  // Degrees between this object's forward direction and `direction`; 0 when
  // either is (nearly) zero.
  float AngleFromForward(engine::Vec3 direction) const;

  // The player standing in the trigger volume.
  engine::Ref<PlayerMovement> player;
};
