#pragma once
// Nervous shaking: an object (TransformTremble) or an interface element
// (RectTremble) jumps to a random offset in its plane around where it
// started, waits a random time, and jumps again, forever. Draws come from
// the shared generator in the order x, y, wait.
//
// TransformTremble waits in scaled time, so it all but stops on the pause
// screen; RectTremble waits in real time and keeps shaking there.
// Both start once, before their first frame, and end with their object.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/FloatRange.hpp"

namespace engine {
class RectTransform;
class Transform;
}  // namespace engine

class TransformTremble : public engine::Component {
 public:
  engine::Ref<engine::Transform> tform;
  // Range of each offset component, local units.
  FloatRange amount;
  // Range of the time between jumps, scaled seconds.
  FloatRange delay;

  engine::Vec3 InitPos() const { return initPos; }

  void Start() override;

 private:
  engine::Routine Tremble();
  engine::Vec3 initPos{0, 0, 0};
};

class RectTremble : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> rect;
  // Range of each offset component, canvas units.
  FloatRange amount;
  // Range of the time between jumps, real seconds.
  FloatRange delay;

  engine::Vec3 InitPos() const { return initPos; }

  void Start() override;

 private:
  engine::Routine Tremble();
  engine::Vec3 initPos{0, 0, 0};
};
