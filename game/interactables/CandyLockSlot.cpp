/*
 * Turns a pair of candies half a turn about their pivot and then has the lock test its places.
 * Rays to both sides pick up whatever lies there, a routine turns the pivot over several frames,
 * and the lock's isFlipping stays set meanwhile.
 */
#include "game/interactables/CandyLockSlot.hpp"
#include "game/flow/TestKeys.hpp"

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/interactables/CandyLock.hpp"

void CandyLockSlot::FlipCandies() {
  UpdateCandyes();
  StartRoutine(Flip());
}

void CandyLockSlot::UpdateCandyes() {
  const engine::Vec3 from = pivot->Position();
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(from, -pivot->Right(), hit, checkDistance)) {
    leftCandy = hit.transform();
    // Keeping the world pose hangs the candy under the pivot without a jump.
    leftCandy->SetParent(pivot.Get(), true);
  }
  if (engine::Physics::Raycast(from, pivot->Right(), hit, checkDistance)) {
    rightCandy = hit.transform();
    rightCandy->SetParent(pivot.Get(), true);
  }
}

engine::Routine CandyLockSlot::Flip() {
  candyLock->isFlipping = true;
  const float start = angle;
  const float goal = angle + 180;
  float elapsed = 0;
  while (true) {
    // Equality is exact: once Clamp01 gives 1, angle is the same sum as goal, such as 180 + 180 =
    // 360.
    if (angle == goal) {
      leftCandy.Reset();
      rightCandy.Reset();
      candyLock->isFlipping = false;
      candyLock->CheckTheLock();
      co_return;
    }
    elapsed += engine::Time::DeltaTime();
    angle = start + 180 * engine::math::Clamp01(elapsed / flipDuration);
    pivot->SetLocalEulerAngles({0, 0, angle});
    co_await engine::NextFrame();
  }
}

void CandyLockSlot::Update() {
  if (TestKeys::Pressed(engine::Key::F)) FlipCandies();
}
