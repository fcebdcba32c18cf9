#pragma once
// Makes a whole group of interface elements flicker (Random: an alpha
// drawn from `alphaRange` every `delay`, real time) or pulse (PingPong:
// the alpha swings between the range's ends at `PingPongSpeed` per real
// second, resting a drawn `delay` of game time at each end).
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/FloatRange.hpp"

namespace engine {
class CanvasGroup;
}

class CanvasAlphaBlink : public engine::Component {
 public:
  enum class Mode { Random = 0, PingPong = 1 };

  engine::Ref<engine::CanvasGroup> group;
  FloatRange alphaRange;
  FloatRange delay;
  Mode mode = Mode::Random;
  float PingPongSpeed = 1;

  void OnEnable() override;

 private:
  engine::Routine RandomBlink();
  engine::Routine PingPongBlink();
};
