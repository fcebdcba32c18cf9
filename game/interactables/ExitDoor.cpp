/*
 * Swings the exit door open over several frames, keeps a balloon's string attached, and logs what
 * touches a floor. The three components share no state.
 */
#include "game/interactables/ExitDoor.hpp"
#include "game/flow/TestKeys.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/LineRenderer.hpp"
#include "game/interactables/OneShot.hpp"

void ExitDoor::Open(float duration) {
  PlayOneShot(openSFX);
  StartRoutine(OpenDoor(duration));
}

engine::Routine ExitDoor::OpenDoor(float duration) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    // With openAngle 90 and duration 0.5, 0.25 seconds gives 45 degrees; the clamp stops a long
    // last frame from swinging past openAngle.
    angle = openAngle * engine::math::Clamp01(elapsed / duration);
    hinge->SetLocalEulerAngles({0, angle, 0});
    co_await engine::NextFrame();
  }
}

void ExitDoor::Update() {
  if (TestKeys::Pressed(engine::Key::O)) Open(0.5f);
}

void Balloon::Update() {
  const engine::Vec3 p = transform().Position();
  // Both ends are world positions, rewritten each frame so the string follows the balloon.
  lineRenderer->SetPosition(0, p - ropeLength * engine::math::kUp);
  lineRenderer->SetPosition(1, baloon->Position());
}

void FakeFloor::OnTriggerStay(engine::Collider& other) { engine::Log::Info(other.sceneObject().Name()); }
