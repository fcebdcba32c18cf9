#pragma once
// A short pulse on an icon: it jumps `scaleAmount` larger in the flash
// colour, then shrinks back and returns to its own colour over
// `fxDuration` seconds of game time. The inventory plays it when an item
// arrives. A new pulse never stops one under way; it takes the scale it
// finds as its rest.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class IconFX : public engine::Component {
 public:
  engine::Ref<engine::Image> image;
  float scaleAmount = 0.1f;
  float fxDuration = 0.1f;
  engine::Color fxColor = engine::Color::White();

  // On an active icon: starts a pulse.
  void StartFX();

  void Start() override;

 private:
  engine::Routine Effect(float duration);

  engine::Ref<engine::RectTransform> rect;
  engine::Color initColor;
  engine::RoutineHandle scaleRoutine;
};
