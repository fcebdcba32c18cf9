/*
 * Blinks texts from one routine at a time, held in blinkRoutine, with each colour taken through
 * ColorStep. Awake records the texts' own colours, which RestoreColors writes back. The cursor
 * colorIndex outlives a stopped blink, so the next one goes on from there.
 */
#include "game/ui/TextBlink.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Text.hpp"
#include "game/foundation/ExtensionsInterface.hpp"

void TextBlink::Awake() {
  initColors.clear();
  for (auto& t : targetText) initColors.push_back(t->color);
}

void TextBlink::OnEnable() {
  if (autoBlink) blinkRoutine = StartRoutine(EndlessBlink());
}

// ResetText is virtual, so a derived class's own cleanup runs on disable as well.
void TextBlink::OnDisable() { ResetText(); }

void TextBlink::ColorStep(const Palette& p) {
  const int count = static_cast<int>(p.colorRange.size());
  // A cursor left by a longer palette starts this one from the top.
  if (colorIndex >= count) colorIndex = 0;
  Extensions::UpdateTextColor(targetText, engine::At(p.colorRange, colorIndex));
  colorIndex = colorIndex < count - 1 ? colorIndex + 1 : 0;
}

void TextBlink::RestoreColors() {
  for (std::size_t i = 0; i < targetText.size() && i < initColors.size(); ++i) targetText[i]->color = initColors[i];
}

engine::Routine TextBlink::EndlessBlink() {
  for (;;) {
    const Palette& p = engine::At(palette, 0);
    for (std::size_t step = 0; step < p.colorRange.size(); ++step) {
      ColorStep(p);
      co_await engine::RealSeconds(blinkDelay);
    }
  }
}

engine::Routine TextBlink::CountedBlink(int p, int n, float total) {
  const Palette& pal = engine::At(palette, p);
  // A total of 3 s over 2 cycles of 3 colours gives 0.5 s a colour, and the same again for each
  // rest.
  const float d = total / static_cast<float>(n) / static_cast<float>(pal.colorRange.size());
  for (int i = 0; i < n; ++i) {
    // Counts steps, not positions: with three colours and the cursor at 2, the cycle shows 2, 0,
    // 1.
    for (std::size_t step = 0; step < pal.colorRange.size(); ++step) {
      ColorStep(pal);
      co_await engine::RealSeconds(d);
    }
    RestoreColors();
    co_await engine::RealSeconds(d);
  }
}

void TextBlink::BlinkText(int palette_index, int blink_times, float blink_duration) {
  if (!sceneObject().ActiveInHierarchy()) return;
  StopRoutine(blinkRoutine);
  blinkRoutine = StartRoutine(CountedBlink(palette_index, blink_times, blink_duration));
}

void TextBlink::ResetText() {
  StopRoutine(blinkRoutine);
  RestoreColors();
}
