#pragma once
// The pop-up motion shared by the buttons and the pop-up panels: the scale
// runs towards `target` in steps that grow every frame (elapsed / duration,
// scaled game time, or real time with `realTime`), so it starts slowly and
// snaps at the end; after a show (a target of 1.1) it settles back to 1 at
// 2 units a second. The first step runs at once. `onStart`, when given, is
// invoked first; `onArrive` when the target is reached, before the settle.
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"

namespace ui {

// The overshoot a show aims at before settling.
inline constexpr float kShowOvershoot = 1.1f;

engine::Routine ScaleRoutine(engine::Ref<engine::Transform> target, engine::Vec3 scale, float duration,
                             const engine::EventList* onStart, const engine::EventList* onArrive,
                             bool realTime = false);

}  // namespace ui
