/*
 * Blends colours channel by channel through one root-mean-square helper: 0.2 and 1 give
 * sqrt(0.52), about 0.72, above their plain mean 0.6.
 */
#include "game/foundation/ExtensionsColor.hpp"

#include <cmath>

namespace Extensions {

float CalculateColorPartAverage(float a, float b) { return std::sqrt((a * a + b * b) * 0.5f); }

engine::Color GetAverageColor(const engine::Color& a, const engine::Color& b, float alpha) {
  return {CalculateColorPartAverage(a.r, b.r), CalculateColorPartAverage(a.g, b.g),
          CalculateColorPartAverage(a.b, b.b), alpha};
}

}  // namespace Extensions
