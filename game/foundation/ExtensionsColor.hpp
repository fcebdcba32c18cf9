#pragma once
// Blending two colours by the quadratic mean of their channels, which keeps
// a blend of a dark and a bright colour from looking muddy (black and white
// give about 0.7071, not 0.5).
#include "engine/math/Color.hpp"

namespace Extensions {

// sqrt((a² + b²) × 0.5)
float CalculateColorPartAverage(float a, float b);
// Red, green and blue blended as above; the inputs' alphas are ignored.
engine::Color GetAverageColor(const engine::Color& a, const engine::Color& b, float alpha = 1);

}  // namespace Extensions
