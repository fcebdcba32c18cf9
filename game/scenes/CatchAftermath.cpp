#include "game/scenes/CatchAftermath.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"

void CatchAftermath::Update() {
  GameManager& gm = *manager;
  if (handling_ || !gm.player || !gm.player->IsCatched) return;
  handling_ = true;
  StartRoutine(AfterCatch());
}

engine::Routine CatchAftermath::AfterCatch() {
  GameManager& gm = *manager;
  // GameOver has already chosen the screen by the lives left.
  const bool final = gm.jumpScareFinal && gm.jumpScareFinal->ActiveSelf();
  co_await engine::RealSeconds(final ? finalSeconds : scareSeconds);
  if (final) {
    gm.ReloadScene();
    co_return;
  }
  gm.Respawn();
  // The respawn frees the player a little later; a catch seen before then
  // would be this one again.
  while (gm.player->IsCatched) co_await engine::NextFrame();
  if (gm.jumpScare) gm.jumpScare->SetActive(false);
  handling_ = false;
}
