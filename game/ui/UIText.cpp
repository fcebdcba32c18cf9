/*
 * Rewrites texts and adds two optional effects, a scale pop run here and a colour blink run by
 * TextBlink. The UpdateText forms with effects end in PopAndBlink, after setting any text they
 * were given, and it starts just the effects asked for. Both effects check that the object is
 * active, so on an inactive one the text still changes but no pop or blink starts.
 */
#include "game/ui/UIText.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

void UIText::Draw(bool draw, const std::string& text) {
  for (auto& t : targetText) {
    t->SetEnabled(draw);
    // Written even when draw is false, so hiding replaces the old wording too.
    t->text = text;
  }
}

void UIText::SetText(int text_index, const std::string& text) { engine::At(targetText, text_index)->text = text; }

void UIText::PopAndBlink(bool scale, engine::Vec3 scale_amount, int scale_direction, float scale_speed, bool blink,
                         int blink_times, int palette_index, float blink_speed) {
  // An amount of 0.2 with direction -1 gives an offset of -0.2, a pop that starts from 0.8.
  if (scale) ScaleText(scale_amount * static_cast<float>(scale_direction), scale_speed);
  // BlinkText takes the palette before the count, the reverse of this method's order; both are
  // int, so a swap would still compile.
  if (blink) BlinkText(palette_index, blink_times, blink_speed);
}

void UIText::UpdateText(int text_index, const std::string& text) { SetText(text_index, text); }

void UIText::UpdateText(int text_index, const std::string& text, bool blink, int blink_times, int palette_index,
                        float blink_speed) {
  SetText(text_index, text);
  PopAndBlink(false, {}, 0, 0, blink, blink_times, palette_index, blink_speed);
}

void UIText::UpdateText(int text_index, const std::string& text, bool scale, engine::Vec3 scale_amount,
                        int scale_direction, float scale_speed) {
  SetText(text_index, text);
  PopAndBlink(scale, scale_amount, scale_direction, scale_speed, false, 0, 0, 0);
}

void UIText::UpdateText(int text_index, const std::string& text, bool scale, engine::Vec3 scale_amount,
                        int scale_direction, float scale_speed, bool blink, int blink_times, int palette_index,
                        float blink_speed) {
  SetText(text_index, text);
  PopAndBlink(scale, scale_amount, scale_direction, scale_speed, blink, blink_times, palette_index, blink_speed);
}

void UIText::UpdateText(bool scale, engine::Vec3 scale_amount, int scale_direction, float scale_speed, bool blink,
                        int blink_times, int palette_index, float blink_speed) {
  PopAndBlink(scale, scale_amount, scale_direction, scale_speed, blink, blink_times, palette_index, blink_speed);
}

void UIText::ScaleText(engine::Vec3 scale_offset, float scale_speed) {
  if (!sceneObject().ActiveInHierarchy()) return;
  scaleRoutine = StartRoutine(Pop(scale_offset, scale_speed));
}

engine::Routine UIText::Pop(engine::Vec3 scale_offset, float scale_speed) {
  const engine::Vec3 one(1.0f);
  // An offset of 0.5 gives 1.5; with scale_speed 0.1 and 0.025 s frames the scale runs 1.375,
  // 1.1875, about 1.047, then 1.
  targetScale = one + scale_offset;
  float elapsed = 0;
  while (elapsed < scale_speed) {
    elapsed += engine::Time::DeltaTime();
    const float t = engine::math::Clamp01(elapsed / scale_speed);
    // Each step eases from the last one, so the first lands near the full
    // size and the last exactly on 1.
    targetScale += (one - targetScale) * t;
    rect->transform().SetLocalScale(targetScale);
    co_await engine::NextFrame();
  }
  ResetText();
}

// Reached on disable through TextBlink::OnDisable, so a pop ends there too.
void UIText::ResetText() {
  TextBlink::ResetText();
  StopRoutine(scaleRoutine);
  targetScale = engine::Vec3(1.0f);
}
