#pragma once
// The main camera's follow: it keeps a fixed world-space offset from the
// player, lags behind it by `followSpeed` per second and turns towards it.
// The turn is the shortest arc from world forward onto the direction to the
// player, not a look-at with an up vector, so a camera lagging sideways
// rolls a little; that sway is part of the feel.
//
// It also owns a one-shot field-of-view kick (FadeOutCamera): the view
// jumps to `from`, widens past `to` by `overdrive` and settles on `to`.
//
// Lives on the object with the Camera; at start it leaves its parent so it
// moves on its own. Owns nothing but its routines.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class PlayerCamera : public engine::Component {
 public:
  // Followed and looked at.
  engine::Ref<engine::Transform> target;
  // Camera position relative to the target, in world axes.
  engine::Vec3 offsets{0, 4.75f, -0.75f};
  // Fraction per second of the remaining distance and turn.
  float followSpeed = 1.5f;
  // Scaled seconds the kick waits before it widens the view.
  float fadeOutDelay = 0;

  // Puts the camera in place and turned to the target at once, with no lag.
  void ResetCamera();
  // Starts the kick and returns; a kick already running is not stopped, and
  // both then write the field of view.
  void FadeOutCamera(float from, float to, float duration, float overdrive);

  void Start() override;
  void LateUpdate() override;

 private:
  engine::Routine StartFadeOut(float from, float to, float duration, float overdrive);

  engine::Transform* tform = nullptr;
  engine::Vec3 targetPosition{0, 0, 0};
  engine::Vec3 lookDir{0, 0, 0};
  engine::Ref<engine::Camera> cam;
  engine::Quat lookRotation{1, 0, 0, 0};
};
