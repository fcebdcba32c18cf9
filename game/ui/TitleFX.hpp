#pragma once
// A glitch on a title: now and then its outline (a copy drawn behind it)
// jumps up and sideways for a moment and snaps back. Game time.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/FloatRange.hpp"

namespace engine {
class Outline;
}

class TitleFX : public engine::Component {
 public:
  engine::Ref<engine::Outline> outline;
  FloatRange shiftY{3.5f, 10};
  FloatRange shiftX{0.5f, 2};
  FloatRange shiftDuration{0.1f, 0.5f};
  FloatRange shiftDelay{3, 10};

  // The outline at its first offset moved by (X, Y).
  void SetOffsets(float X, float Y);

  void Start() override;

 private:
  engine::Routine Glitch();

  engine::Vec2 initOffsets{0, 0};
  engine::Vec2 targetOffsets{0, 0};
};
