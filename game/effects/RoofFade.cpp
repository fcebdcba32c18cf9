#include "game/effects/RoofFade.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/effects/EffectTime.hpp"

void RoofFade::OnEnable() { StartRoutine(Fade(delay, duration)); }

void RoofFade::HideRoof() { StartRoutine(Fade(delay, duration)); }

engine::Routine RoofFade::Fade(float wait, float length) {
  co_await engine::Seconds(wait);
  while (!Awaker->ActiveInHierarchy()) co_await engine::NextFrame();
  float elapsed = 0;
  engine::Color color = render->OwnMaterial().color;
  // Whatever alpha the roof had, the fade runs from 1; a roof already clear
  // is left alone.
  while (color.a > 0) {
    elapsed += engine::Time::DeltaTime();
    color.a = 1 - effects::Fraction(elapsed, length);
    render->OwnMaterial().color = color;
    co_await engine::NextFrame();
  }
}
