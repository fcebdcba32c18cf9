/*
 * Ties the player's blind flag and the effects' view mode to this component's enabling and
 * disabling, reaching both through their global instances.
 */
#include "game/player/ViewCamera.hpp"

#include "engine/core/Error.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

void StartViewing() {
  if (PlayerMovement::instance == nullptr) throw engine::MissingReference("PlayerMovement.instance is not set");
  PlayerMovement::instance->IsBlind = true;
  // A close-up is seen clear: no lens distortion, no colour split.
  if (PostProcessing::instance == nullptr) throw engine::MissingReference("PostProcessing.instance is not set");
  PostProcessing::instance->SetViewMode(true);
}

}  // namespace

void ViewCamera::OnEnable() { StartViewing(); }

void ViewCamera::OnDisable() {
  // Each instance is tested on its own, so one already gone does not keep the other from being
  // restored.
  if (PlayerMovement::instance) PlayerMovement::instance->IsBlind = false;
  if (PostProcessing::instance) PostProcessing::instance->SetViewMode(false);
}
