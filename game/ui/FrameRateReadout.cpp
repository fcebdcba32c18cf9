/*
 * Counts frames and their unscaled time until `window` is reached, then shows the rounded mean: 30
 * frames in 0.5 s read 60 fps.
 */
#include "game/ui/FrameRateReadout.hpp"

#include <cmath>
#include <string>

#include "engine/core/Time.hpp"
#include "engine/ui/Text.hpp"

void FrameRateReadout::OnEnable() {
  frames_ = 0;
  elapsed_ = 0;
  text->text = "-- fps";
}

void FrameRateReadout::Update() {
  ++frames_;
  elapsed_ += engine::Time::UnscaledDeltaTime();
  if (elapsed_ < window) return;
  text->text = std::to_string(static_cast<int>(std::lround(frames_ / elapsed_))) + " fps";
  frames_ = 0;
  elapsed_ = 0;
}
