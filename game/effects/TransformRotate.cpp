/*
 * Turns an object by running a routine that interpolates the kept angle to its new end, writing
 * the whole rotation each frame.
 */
#include "game/effects/TransformRotate.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "game/effects/EffectTime.hpp"

void TransformRotate::OnEnable() {
  if (autoRun) Rotate();
}

void TransformRotate::Rotate() { Rotate(rotateAmount, rotateDuration); }

void TransformRotate::Rotate(float amount, float duration) { StartRoutine(Turn(amount, duration)); }

engine::Routine TransformRotate::Turn(float amount, float duration) {
  // From 90 to 360, a fraction of 0.5 gives 90 + 270 x 0.5 = 225.
  const float start = angle;
  float elapsed = 0;
  while (angle != amount) {
    elapsed += engine::Time::DeltaTime();
    angle = start + (amount - start) * effects::Fraction(elapsed, duration);
    target->SetLocalRotation(engine::math::Euler(axis * angle));
    co_await engine::NextFrame();
  }
}
