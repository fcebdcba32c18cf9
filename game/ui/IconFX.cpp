/*
 * Drives an icon's scale and colour together, one step a frame, from the rect and own colour that
 * Start keeps, so Start must run before the first pulse.
 */
#include "game/ui/IconFX.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

void IconFX::Start() {
  rect = image->rectTransform();
  initColor = image->color;
}

void IconFX::StartFX() {
  if (!image->sceneObject().ActiveInHierarchy()) return;
  scaleRoutine = StartRoutine(Effect(fxDuration));
}

engine::Routine IconFX::Effect(float duration) {
  engine::Transform& t = rect->transform();
  const engine::Vec3 rest = t.LocalScale();
  const engine::Vec3 jump = rest + engine::Vec3(scaleAmount);
  t.SetLocalScale(jump);
  image->color = fxColor;
  float elapsed = 0;
  while (engine::math::SqrLength(t.LocalScale() - rest) >= 1e-10f) {
    elapsed += engine::Time::DeltaTime();
    // No length: back to rest on the first step.
    const float k = duration > 0 ? engine::math::Clamp01(elapsed / duration) : 1.0f;
    // Blending from the fixed jump keeps the shrink linear: from 1.1 to 1 over 0.1 s, the scale is
    // 1.05 after 0.05 s.
    t.SetLocalScale(jump + (rest - jump) * k);
    image->color = engine::Color::Lerp(fxColor, initColor, k);
    co_await engine::NextFrame();
  }
}
