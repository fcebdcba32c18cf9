#include "game/ui/TitleFX.hpp"

#include "engine/ui/Outline.hpp"

void TitleFX::Start() {
  initOffsets = outline->effectDistance;
  StartRoutine(Glitch());
}

void TitleFX::SetOffsets(float X, float Y) {
  targetOffsets = initOffsets + engine::Vec2(X, Y);
  outline->effectDistance = targetOffsets;
}

engine::Routine TitleFX::Glitch() {
  for (;;) {
    // Drawn in this order: x, y, the jump's length, the pause after it.
    const float x = shiftX.Value();
    const float y = shiftY.Value();
    SetOffsets(x, y);
    co_await engine::Seconds(shiftDuration.Value());
    SetOffsets(0, 0);
    co_await engine::Seconds(shiftDelay.Value());
  }
}
