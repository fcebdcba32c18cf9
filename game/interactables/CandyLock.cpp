#include "game/interactables/CandyLock.hpp"
#include "game/flow/TestKeys.hpp"

#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/CandyLockChecker.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/OneShot.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace {

// The escape time is fixed when the lock opens, not at the exit. A level
// without a timer (a test's) has no time to fix.
void StopEscapeTimer(Timer* timer) {
  if (!timer) timer = Timer::instance;
  if (timer) timer->StopTimer();
}

}  // namespace

void CandyLock::Awake() {
  if (!tform) tform = transform();
}

void CandyLock::Intreract(bool) {}

void CandyLock::OnTriggerStay(engine::Collider& other) {
  if (!IsPlayer(other) || unlocked) return;
  if (!NoticePlayer(other)) return;
  // The lock's forward points out at the player, so the player's own forward is negated: looking
  // straight at the lock gives 0 degrees, and from 75 on the button is hidden.
  const float angle = engine::math::Angle(tform->Forward(), -player->GetTransform().Forward());
  if (angle >= 75) {
    player->interactButton->Draw(false, 0.1f);
    return;
  }
  if (!Interacting) player->interactButton->Draw(true, 0.2f);
}

void CandyLock::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other) || unlocked || !player) return;
  player->interactButton->Draw(false, 0.1f);
  // Taken away with the close-up open (a catch, a respawn far off), the
  // player must not be left looking at the lock with no way to close it.
  if (Interacting) {
    Interacting = false;
    DrawLock(false);
  }
  ForgetPlayer();
}

void CandyLock::Update() {
  if (!player) return;
  // A catch closes the lock's close-up and opens none.
  if (player->IsCatched) {
    if (Interacting) {
      Interacting = false;
      DrawLock(false);
    }
    return;
  }
  if (player->interactButton->IsPressed && !Interacting) {
    Interacting = true;
    DrawLock(true);
  }
  if (engine::math::Length(player->movePad->MoveInput()) > 0.1f && Interacting) {
    Interacting = false;
    DrawLock(false);
  }
  if (TestKeys::Pressed(engine::Key::S)) StartRoutine(RotateCandies(0.5f, -720));
}

PlayerMovement* CandyLock::PanelOwner() const {
  if (PlayerMovement* p = player.Get()) return p;
  return PlayerMovement::instance;
}

void CandyLock::DrawLock(bool value) {
  if (!value) {
    // Closing needs no one standing here: the unlock closes the close-up
    // after the player may have walked off.
    if (PlayerMovement* p = PanelOwner(); p && p->puzzletPanel) p->puzzletPanel->SetActive(false);
    viewCamera->SetActive(false);
    if (vignete) vignete->SetActive(true);
    return;
  }
  viewCamera->SetActive(true);
  player->interactButton->Draw(false, 0.01f);
  player->puzzletPanel->SetActive(true);
  if (vignete) vignete->SetActive(false);
  Inventory& inventory = *Inventory::instance;
  const auto snapshot = inventory.collectedItems;
  for (const auto& ref : snapshot) {
    InventoryItem* item = ref.Get();
    if (!item) continue;
    for (const auto& checker : checkers) {
      if (!checker->IsEmpty()) continue;
      engine::Transform& object = *item->objectTransform;
      object.SetParent(checker->slotPlace.Get(), false);
      object.SetLocalPosition({0, 0, 0});
      object.SetLocalRotation(engine::math::kIdentity);
      candies.push_back(object);
      inventory.RemoveItem(*item);
      break;
    }
  }
  // Which candy sits in which place, left to right (0: none), for the
  // scripts that play the lock.
  std::string placed;
  for (const auto& checker : checkers) {
    int value = 0;
    for (engine::Transform* child : checker->slotPlace->Children()) {
      if (const Candy* candy = child->sceneObject().GetComponent<Candy>()) value = candy->timeIndex;
    }
    placed += " " + std::to_string(value);
  }
  engine::Log::Debug("candy lock: its places hold" + placed);
  CheckTheLock();
}

void CandyLock::FlipCandies(int index) {
  // One turn at a time for the whole lock: the flag is raised and lowered by the turning slot
  // itself.
  if (isFlipping) return;
  PlayOneShot(flipSFX);
  slots.at(static_cast<std::size_t>(index))->FlipCandies();
}

void CandyLock::CheckTheLock() {
  // Once open it stays open: a second unlocking would stop the timer and
  // report the score again.
  if (unlocked) return;
  for (const auto& checker : checkers) {
    // A single place that is empty or holds the wrong candy is enough to keep the lock shut.
    if (!checker->IsEqual()) return;
  }
  StartRoutine(UnlockDoor());
}

void CandyLock::Unlock() {
  if (!unlocked) StartRoutine(UnlockDoor());
}

// Nothing here may rest on who stands at the lock: the winning flip can end
// after the player walked out of the volume, and an unlock that stopped
// halfway would keep the exit shut for good (the volume ignores the player
// once unlocked). So the escape is fixed first, and the player is let go
// of only while it is still registered with the lock.
engine::Routine CandyLock::UnlockDoor() {
  unlocked = true;
  StopEscapeTimer(timer.Get());
  if (PlayerMovement* p = PanelOwner(); p && p->puzzletPanel) p->puzzletPanel->SetActive(false);
  if (PlayerMovement* p = player.Get(); p && p->InteractableObject.Get() == this) p->SetInteractableObject({});
  co_await engine::Seconds(0.35f);
  PlayOneShot(unlockSFX);
  co_await StartRoutine(RotateCandies(0.5f, -720));
  co_await engine::Seconds(0.8f);
  Interacting = false;
  DrawLock(false);
  player.Reset();
  co_await engine::Seconds(0.15f);
  OnUnlocked.Invoke();
}

engine::Routine CandyLock::RotateCandies(float duration, float angle) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    // Clamping makes the last step land exactly on the full angle. With 0.5 seconds and -720, a
    // candy stands at -360 after 0.25 seconds and ends after two whole turns.
    const float a = angle * engine::math::Clamp01(elapsed / duration);
    for (const auto& candy : candies) {
      if (candy) candy->SetLocalEulerAngles({0, 0, a});
    }
    co_await engine::NextFrame();
  }
}
