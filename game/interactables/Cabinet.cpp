/*
 * Lets a player at a closed cabinet hold the interact button until it opens. OnTriggerStay notices
 * the player and shows or hides the button by the facing angle, Update times the hold, and Open
 * turns the doors and asks the item manager for the pop-up with the candy. Once IsOpen is set, all
 * three per-frame and trigger handlers return early until Close clears it.
 */
#include "game/interactables/Cabinet.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"

void Cabinet::Awake() { tform = transform(); }

engine::Vec3 Cabinet::GetPosition() const {
  engine::Vec3 p = tform->Position() - 0.35f * tform->Forward();
  // The result is a point at height 0, 0.35 units from the pivot against its forward axis.
  p.y = 0;
  return p;
}

void Cabinet::Intreract(bool) {
  engine::Transform& t = player->GetTransform();
  const engine::Vec3 mine = tform->Position();
  const engine::Vec3 theirs = t.Position();
  // The y difference is left at 0 so that the player turns about the vertical only and does not
  // tilt towards a pivot at another height.
  t.SetRotation(engine::math::LookRotation({mine.x - theirs.x, 0, mine.z - theirs.z}, engine::math::kUp));
}

void Cabinet::MakeNoise() const {
  if (NoizeVizualisator* noise = NoizeVizualisator::instance) {
    noise->DrawNoizeWave(tform->Position(), 1, 1.5f, 3, true);
  }
}

void Cabinet::Open() {
  Extensions::Play(*source, openSFX);
  MakeNoise();
  doorLeft->SetLocalEulerAngles({0, openAngle, 0});
  doorRight->SetLocalEulerAngles({0, -openAngle, 0});
  IsOpen = true;
  player->interactButton->Draw(false, 0.1f);
  player->progress->SetProgress(0);
  ItemManager::instance->DrawPopUp(0.2f, 1.5f, candy.Get());
}

void Cabinet::Close() {
  Extensions::Play(*source, closeSFX);
  MakeNoise();
  doorLeft->SetLocalEulerAngles({0, 0, 0});
  doorRight->SetLocalEulerAngles({0, 0, 0});
  IsOpen = false;
}

void Cabinet::OnTriggerStay(engine::Collider& other) {
  if (!IsPlayer(other) || IsOpen) return;
  if (!NoticePlayer(other)) return;
  const float angle = engine::math::Angle(tform->Forward(), player->GetTransform().Forward());
  // Compares the two forward axes: 0 means both point the same way, 180 that they are opposed.
  if (angle < 115) {
    player->interactButton->Draw(true, 0.2f);
  } else {
    player->interactButton->Draw(false, 0.1f);
  }
  // Empties the bar on every call; while a hold goes on, Update writes its fraction again.
  player->progress->SetProgress(0);
}

void Cabinet::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other) || IsOpen || !player) return;
  player->interactButton->Draw(false, 0.1f);
  player->progress->SetProgress(0);
  ForgetPlayer();
}

void Cabinet::Update() {
  if (!player || IsOpen) return;
  // A catch ends the hold: the finger may still be down through the scare
  // and the respawn, and a cabinet that finished then would hand over a
  // candy the player never earned.
  if (player->IsCatched) {
    // The timer is zeroed just below, so the bar is emptied once per catch and not on every frame
    // of it.
    if (timer > 0) player->progress->SetProgress(0);
    timer = 0;
    return;
  }
  // Letting go loses the whole hold; the next press counts from 0.
  if (!player->interactButton->IsPressed) {
    timer = 0;
    return;
  }
  Intreract(true);
  // The frame that reaches openTime only fills the bar, and the next one still held opens the
  // doors. With openTime 1 and frames of 0.25, four fill it and the fifth opens. An openTime of 0
  // opens at once, without the division.
  if (timer < openTime) {
    timer += engine::Time::DeltaTime();
    player->progress->SetProgress(timer / openTime);
  } else {
    IsOpen = true;
    Open();
  }
}
