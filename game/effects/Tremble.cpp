/*
 * Shakes an object or interface element by a routine that never ends. The start position is read
 * once and each jump is measured from it, not from the last jump, so the offsets do not add up to
 * a drift.
 */
#include "game/effects/Tremble.hpp"

#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"

void TransformTremble::Start() { StartRoutine(Tremble()); }

engine::Routine TransformTremble::Tremble() {
  initPos = tform->LocalPosition();
  for (;;) {
    const float x = amount.Value();
    const float y = amount.Value();
    tform->SetLocalPosition(initPos + engine::Vec3{x, y, 0});
    co_await engine::Seconds(delay.Value());
  }
}

void RectTremble::Start() { StartRoutine(Tremble()); }

engine::Routine RectTremble::Tremble() {
  const engine::Vec2 at = rect->AnchoredPosition();
  initPos = {at.x, at.y, 0};
  for (;;) {
    const float x = amount.Value();
    const float y = amount.Value();
    rect->SetAnchoredPosition({initPos.x + x, initPos.y + y});
    co_await engine::RealSeconds(delay.Value());
  }
}
