#pragma once
// The candy lock that bars the exit. Standing in front of it and holding
// the interact button opens a close-up with the puzzle panel and sets the
// inventory's candies into the lock's first free places. The panel's
// buttons flip the lock's pairs (slots); when every place holds the candy
// of its number the lock stops the escape timer, spins the candies, closes
// the close-up and raises OnUnlocked, whose listener opens the exit door.
// Walking (a joystick push above 0.1) closes the close-up.
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/SFX.hpp"
#include "game/interactables/Interactable.hpp"

class CandyLockChecker;
class CandyLockSlot;
class ExitDoor;
class PlayerMovement;
class Timer;

class CandyLock : public Interactable {
 public:
  // Its forward direction points out of the lock's face.
  engine::Ref<engine::Transform> tform;
  // The close-up camera.
  engine::Ref<engine::SceneObject> viewCamera;
  // The normal screen vignette, hidden during the close-up (optional).
  engine::Ref<engine::SceneObject> vignete;
  std::vector<engine::Ref<CandyLockSlot>> slots;
  // The numbered places, in filling order.
  std::vector<engine::Ref<CandyLockChecker>> checkers;
  SFX flipSFX;
  SFX unlockSFX;
  // The exit door behind the lock; the level's OnUnlocked listener opens it.
  engine::Ref<ExitDoor> door;
  // The escape timer; the level's own when left empty.
  engine::Ref<Timer> timer;
  // A slot is turning: flips from the panel are refused.
  bool isFlipping = false;
  // The close-up is open.
  bool Interacting = false;
  engine::EventList OnUnlocked;
  // The objects of the candies set into the lock, in the order they were set.
  std::vector<engine::Ref<engine::Transform>> candies;

  void Intreract(bool isPlayer) override;
  // The panel's button for slot `index`.
  void FlipCandies(int index);
  // Starts the unlocking when every place holds its candy.
  void CheckTheLock();
  // Unlocks at once; nothing when already unlocked.
  void Unlock();
  // Opens (true) or closes the close-up.
  void DrawLock(bool value);
  bool IsUnlocked() const { return unlocked; }
  PlayerMovement* Player() const { return player.Get(); }

  void Awake() override;
  void Update() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  engine::Routine UnlockDoor();
  engine::Routine RotateCandies(float duration, float angle);
  // Whose puzzle panel the close-up shows: the player standing here, or
  // the level's player once it has walked off.
  PlayerMovement* PanelOwner() const;

  bool unlocked = false;
};
