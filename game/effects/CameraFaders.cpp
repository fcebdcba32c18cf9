/*
 * Runs timed ramps on one number of a camera. The shared base does the timing and writes through a
 * reference that each subclass supplies, so the two faders differ only in the camera field they
 * pick.
 */
#include "game/effects/CameraFaders.hpp"

#include "engine/core/Time.hpp"
#include "engine/render/Camera.hpp"
#include "game/effects/EffectTime.hpp"

engine::Routine CameraValueFader::Fade(float from, float to, float delay, float duration) {
  // Written before the wait, so the start value already shows during the delay.
  Value(*cam) = from;
  float elapsed = 0;
  co_await engine::Seconds(delay);
  // Exact equality on purpose: from + 1 * (to - from) is `to` in the end.
  while (Value(*cam) != to) {
    elapsed += engine::Time::DeltaTime();
    Value(*cam) = from + effects::Fraction(elapsed, duration) * (to - from);
    co_await engine::NextFrame();
  }
}

void CameraValueFader::BeginRamp(float from, float to) {
  Value(*cam) = from;
  StartRoutine(Fade(from, to, startDelay, transitionDuration));
}

void CameraValueFader::EndRamp(float start) {
  // This also stops ramps started by FadeFOV or FadeSize, so none can overwrite the restored
  // value.
  StopAllRoutines();
  Value(*cam) = start;
}

void CameraFOVFader::FadeFOV(float from, float to, float delay, float duration) {
  StartRoutine(Fade(from, to, delay, duration));
}

float& CameraFOVFader::Value(engine::Camera& camera) const { return camera.fieldOfView; }

void CameraSizeFader::FadeSize(float from, float to, float delay, float duration) {
  StartRoutine(Fade(from, to, delay, duration));
}

float& CameraSizeFader::Value(engine::Camera& camera) const { return camera.orthographicSize; }
