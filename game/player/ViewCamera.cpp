#include "game/player/ViewCamera.hpp"

#include "engine/core/Error.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

void SetViewing(bool viewing) {
  if (PlayerMovement::instance == nullptr) throw engine::MissingReference("PlayerMovement.instance is not set");
  PlayerMovement::instance->IsBlind = viewing;
  // The screen effects' view mode (no lens distortion, no chromatic
  // aberration) is switched here once the post-processing manager exists.
}

}  // namespace

void ViewCamera::OnEnable() { SetViewing(true); }

void ViewCamera::OnDisable() { SetViewing(false); }
