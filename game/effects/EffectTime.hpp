#pragma once
// How far along a timed effect is: elapsed / duration clamped to [0, 1].
// An effect of no length (or less) is already over.
#include <algorithm>

namespace effects {

inline float Fraction(float elapsed, float duration) {
  if (!(duration > 0)) return 1.0f;
  return std::clamp(elapsed / duration, 0.0f, 1.0f);
}

}  // namespace effects
