#include "game/effects/PlayerCamera.hpp"
#include "game/flow/TestKeys.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"

using engine::Vec3;
namespace math = engine::math;

void PlayerCamera::Start() {
  tform = &transform();
  cam = GetComponent<engine::Camera>();
  // The camera moves on its own from here, not with whatever held it.
  tform->SetParent(nullptr, true);
  tform->SetPosition(target->Position() + offsets);
}

void PlayerCamera::LateUpdate() {
  engine::Transform& self = *tform;
  const float dt = engine::Time::DeltaTime();
  targetPosition = target->Position() + offsets;
  const float t = math::Clamp01(followSpeed * dt);
  const Vec3 current = self.Position();
  // A full step lands exactly, not a rounding error short.
  self.SetPosition(t >= 1 ? targetPosition : current + (targetPosition - current) * t);

  lookDir = target->Position() - self.Position();
  lookRotation = math::FromToRotation(math::kForward, lookDir);
  self.SetRotation(followSpeed * dt >= 1 ? lookRotation : math::Lerp(self.Rotation(), lookRotation, followSpeed * dt));

  // A keyboard test of the kick; phones have no D key.
  if (TestKeys::Pressed(engine::Key::D)) StartRoutine(StartFadeOut(25, 60, 0.2f, 3));
}

void PlayerCamera::ResetCamera() {
  engine::Transform& self = transform();
  self.SetPosition(target->Position() + offsets);
  lookDir = target->Position() - self.Position();
  lookRotation = math::FromToRotation(math::kForward, lookDir);
  self.SetRotation(lookRotation);
}

void PlayerCamera::FadeOutCamera(float from, float to, float duration, float overdrive) {
  StartRoutine(StartFadeOut(from, to, duration, overdrive));
}

engine::Routine PlayerCamera::StartFadeOut(float from, float to, float duration, float overdrive) {
  // The kick may come before the first frame has cached the camera.
  if (!cam) cam = GetComponent<engine::Camera>();
  engine::Camera& view = *cam;
  float elapsed = 0;
  const float start = from;
  const float peak = to + overdrive;
  view.fieldOfView = from;
  co_await engine::Seconds(fadeOutDelay);
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    view.fieldOfView = start + math::Clamp01(elapsed / duration) * (peak - start);
    co_await engine::NextFrame();
  }
  if (view.fieldOfView > to) view.fieldOfView = to;
}
