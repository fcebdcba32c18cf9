/*
 * A per-frame coroutine that moves a transform's scale to its goal, then settles it to 1 if the
 * goal was the overshoot. `onArrive` is read after suspensions, so the list must outlive the
 * motion.
 */
#include "game/ui/ScaleRoutine.hpp"

#include "engine/core/Time.hpp"

namespace ui {

engine::Routine ScaleRoutine(engine::Ref<engine::Transform> target, engine::Vec3 scale, float duration,
                             const engine::EventList* onStart, const engine::EventList* onArrive, bool realTime) {
  auto delta = [realTime] { return realTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime(); };
  if (onStart) onStart->Invoke();
  float elapsed = 0;
  // A target already at `scale` skips the loop, and `onArrive` fires at once.
  while (engine::math::SqrLength(target->LocalScale() - scale) >= 1e-10f) {
    elapsed += delta();
    // No duration means no animation: land at once rather than step away.
    const float step = duration > 0 ? elapsed / duration : 1e30f;
    // With frames of 0.1 s and a duration of 0.5, the steps are 0.2, 0.4, 0.6.
    target->SetLocalScale(engine::math::MoveTowards(target->LocalScale(), scale, step));
    co_await engine::NextFrame();
  }
  if (onArrive) onArrive->Invoke();
  if (scale != engine::Vec3(kShowOvershoot)) co_return;
  const engine::Vec3 rest(1.0f);
  while (target->LocalScale() != rest) {
    target->SetLocalScale(engine::math::MoveTowards(target->LocalScale(), rest, 2 * delta()));
    co_await engine::NextFrame();
  }
}

}  // namespace ui
