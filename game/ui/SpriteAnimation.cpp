/*
 * Each enable turns fps into a wait, 4 giving 0.25 s, and starts a loop that advances and wraps
 * index.
 */
#include "game/ui/SpriteAnimation.hpp"

#include "engine/core/Error.hpp"
#include "engine/ui/Image.hpp"

void SpriteAnimation::OnEnable() {
  delay = 1 / fps;
  StartRoutine(Flip());
}

engine::Routine SpriteAnimation::Flip() {
  for (;;) {
    image->sprite = engine::At(frames, index);
    index = index + 1 < static_cast<int32_t>(frames.size()) ? index + 1 : 0;
    co_await engine::RealSeconds(delay);
  }
}
