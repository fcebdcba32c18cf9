/*
 * Cycles images through palette colours from routines that share the blinkRoutine handle, so a
 * counted blink takes the place of the endless one. Awake records the images' own colours before
 * OnEnable can start a blink, and the restoring paths read that record. The return after a counted
 * cycle runs as a separate routine under resetRoutine.
 */
#include "game/ui/ImageColorBlink.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/Image.hpp"
#include "game/foundation/ExtensionsInterface.hpp"

namespace {
// How long the colours take to come back between counted cycles.
constexpr float kResetSeconds = 0.5f;
}  // namespace

void ImageColorBlink::Awake() {
  initColors.clear();
  for (auto& i : targetImages) initColors.push_back(i->color);
}

void ImageColorBlink::OnEnable() {
  if (autoBlink) blinkRoutine = StartRoutine(EndlessBlink());
}

void ImageColorBlink::OnDisable() { ResetText(); }

void ImageColorBlink::RestoreColors() {
  for (std::size_t i = 0; i < targetImages.size() && i < initColors.size(); ++i) targetImages[i]->color = initColors[i];
}

engine::Routine ImageColorBlink::EndlessBlink() {
  co_await engine::Seconds(startDelay);
  for (;;) {
    // This reference and the loop's iterators live across the waits, so palette must not be
    // resized or replaced while the blink runs.
    const Palette& p = engine::At(palette, 0);
    for (const engine::Color& c : p.colorRange) {
      Extensions::UpdateImageColor(targetImages, c);
      co_await engine::RealSeconds(blinkDelay);
    }
  }
}

engine::Routine ImageColorBlink::CountedBlink(int p, int n, float total) {
  co_await engine::EndOfFrame();
  const Palette& pal = engine::At(palette, p);
  // A total of 2 s over 2 cycles of 2 colours holds each colour 0.5 s; the rest after a cycle
  // takes another 0.5 s.
  const float d = total / static_cast<float>(n) / static_cast<float>(pal.colorRange.size());
  for (int i = 0; i < n; ++i) {
    for (const engine::Color& c : pal.colorRange) {
      Extensions::UpdateImageColor(targetImages, c);
      co_await engine::RealSeconds(d);
    }
    ResetColors(kResetSeconds);
    co_await engine::RealSeconds(d);
  }
  blinkRoutine = {};
}

void ImageColorBlink::BlinkImage(int palette_index, int blink_times, float blink_duration) {
  // An endless blink stopped here stays stopped until the next enable.
  StopRoutine(blinkRoutine);
  blinkRoutine = StartRoutine(CountedBlink(palette_index, blink_times, blink_duration));
}

void ImageColorBlink::ResetColors(float duration) {
  if (duration == 0) {
    RestoreColors();
    return;
  }
  // Two fades at once would both write the same images, so the earlier one ends first.
  StopRoutine(resetRoutine);
  resetRoutine = StartRoutine(SmoothReset(duration));
}

engine::Routine ImageColorBlink::SmoothReset(float duration) {
  std::vector<engine::Color> from;
  for (auto& i : targetImages) from.push_back(i->color);
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += engine::Time::DeltaTime();
    const float t = engine::math::Clamp01(elapsed / duration);
    for (std::size_t i = 0; i < targetImages.size() && i < initColors.size(); ++i)
      targetImages[i]->color = engine::Color::Lerp(from[i], initColors[i], t);
    co_await engine::NextFrame();
  }
}

void ImageColorBlink::StopBlink() {
  StopAllRoutines();
  RestoreColors();
}

void ImageColorBlink::ResetText() {
  StopRoutine(blinkRoutine);
  RestoreColors();
}
