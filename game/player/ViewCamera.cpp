#include "game/player/ViewCamera.hpp"

#include "engine/core/Error.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

void SetViewing(bool viewing) {
  if (PlayerMovement::instance == nullptr) throw engine::MissingReference("PlayerMovement.instance is not set");
  PlayerMovement::instance->IsBlind = viewing;
  // A close-up is seen clear: no lens distortion, no colour split.
  if (PostProcessing::instance == nullptr) throw engine::MissingReference("PostProcessing.instance is not set");
  PostProcessing::instance->SetViewMode(viewing);
}

}  // namespace

void ViewCamera::OnEnable() { SetViewing(true); }

void ViewCamera::OnDisable() {
  // Torn down with its level after the player (the end of a run with a
  // close-up on), there is no one left to give the view back to.
  if (PlayerMovement::instance == nullptr && PostProcessing::instance == nullptr) return;
  SetViewing(false);
}
