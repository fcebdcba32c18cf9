/*
 * Rebuilds its world position each frame from two other transforms' coordinates.
 */
#include "game/player/PlayerHead.hpp"

void PlayerHead::Update() {
  const engine::Vec3 b = body->Position();
  position_ = {b.x, trackBone->Position().y, b.z};
  transform().SetPosition(position_);
}
