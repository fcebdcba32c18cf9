#pragma once
// Ramps of a camera's view each time the fader is enabled: the field of
// view of a perspective camera (CameraFOVFader) or the half-height of an
// orthographic one (CameraSizeFader), from a start value to a target over
// scaled game time. Disabling cuts the ramp short and puts the start value
// back. A ramp already running is never stopped by a new one: both write.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Camera;
}

// The ramp both faders share; they differ in the value they write.
class CameraValueFader : public engine::Component {
 public:
  engine::Ref<engine::Camera> cam;
  // Scaled seconds before the ramp of an enable begins.
  float startDelay = 0;
  // Scaled seconds of the ramp.
  float transitionDuration = 1;

 protected:
  virtual float& Value(engine::Camera& camera) const = 0;
  // Sets `from`, waits `delay`, then moves to `to` a frame at a time; ends
  // on the frame after the one that reached `to`.
  engine::Routine Fade(float from, float to, float delay, float duration);
  void BeginRamp(float from, float to);
  void EndRamp(float start);
};

class CameraFOVFader : public CameraValueFader {
 public:
  // Degrees; `startFOV` is also what a disable restores.
  float startFOV = 0;
  float targetFOV = 0;

  // Starts one more ramp with these values and returns.
  void FadeFOV(float from, float to, float delay, float duration);

  void OnEnable() override { BeginRamp(startFOV, targetFOV); }
  void OnDisable() override { EndRamp(startFOV); }

 protected:
  float& Value(engine::Camera& camera) const override;
};

class CameraSizeFader : public CameraValueFader {
 public:
  // Orthographic half-height in world units; `startSize` is restored on disable.
  float startSize = 0;
  float targetSize = 0;

  void FadeSize(float from, float to, float delay, float duration);

  void OnEnable() override { BeginRamp(startSize, targetSize); }
  void OnDisable() override { EndRamp(startSize); }

 protected:
  float& Value(engine::Camera& camera) const override;
};
