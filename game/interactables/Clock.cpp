/*
 * Shows the look button and the close-up for objects worth a closer look, and sets a clock to its
 * candy. The trigger callbacks register the player and choose the button's state, while Update
 * turns the held button into the camera's state. The item deal places a clock and gives it a
 * candy.
 */
#include "game/interactables/Clock.hpp"

#include <string>

#include "engine/core/Error.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

void LookTarget::Awake() { tform = transform(); }

void LookTarget::SetPosition(const Cabinet& cabinet) {
  const engine::Transform& c = cabinet.transform();
  tform->SetPosition(c.Position() + 0.1f * engine::math::kUp);
  tform->SetForward(c.Forward());
}

void LookTarget::OnTriggerStay(engine::Collider& other) {
  if (!NoticePlayer(other)) return;
  // Both directions point into the object, so a player squarely in front measures 0 degrees; at
  // exactly 75 the button hides.
  if (engine::math::Angle(tform->Forward(), player->GetTransform().Forward()) < 75) {
    player->lookButton->Draw(true, 0.2f);
  } else {
    player->lookButton->Draw(false, 0.1f);
  }
}

void LookTarget::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other) || !player) return;
  player->lookButton->Draw(false, 0.1f);
  // Walking off with the button still held must not leave the player
  // looking through a close-up of a clock behind them.
  viewCamera->SetActive(false);
  // Last, because the button is reached through player; from here Update returns early and can no
  // longer switch the camera off.
  ForgetPlayer();
}

void LookTarget::Update() {
  if (!player) return;
  // No close-up over the scare of a catch.
  const bool looking = player->lookButton->IsPressed && !player->IsCatched;
  if (viewCamera->ActiveSelf() != looking) viewCamera->SetActive(looking);
}

void Clock::SetCandyTime(const Candy& dealt) {
  hintArrow->SetMaterial(dealt.material);
  SetupClockHint(dealt.timeIndex);
  candyIcon = dealt.icon;
}

void Clock::SetupClockHint(int time_index) {
  // Value 3 reads entry 2, and a 90 there turns the hand to -90. Value 0 wraps to a huge k, so the
  // range test must come before the lookup.
  const auto k = static_cast<std::size_t>(time_index - 1);
  if (time_index < 1 || k >= hintDegrees.size()) {
    throw engine::IndexOutOfRange("Clock '" + name() + "' has no hint for time value " + std::to_string(time_index));
  }
  minutes->SetLocalEulerAngles({0, -hintDegrees[k], 0});
  timeValue = time_index;
}
