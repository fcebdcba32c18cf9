#pragma once
// Small numeric and geometric helpers shared by the enemy and the effects.
// Random draws come from the shared generator; every rounding takes an exact
// tie to the even integer.
#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/Transform.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace Extensions {

inline engine::Vec3 Half(engine::Vec3 v) { return v * 0.5f; }
inline float Half(float f) { return f * 0.5f; }
inline engine::Vec3 Mult(engine::Vec3 v, float value) { return v * value; }
inline float Mult(float f, float value) { return f * value; }

// Raises engine::InvalidOperation for the one value whose absolute value does
// not fit (INT32_MIN) rather than wrapping silently.
int32_t Abs(int32_t i);
float Abs(float f);

// 1 for f >= 0 (-0 included), otherwise -1; never 0.
float Sign(float f);

// The nearest multiple of 0.5 (0.25 gives 0, 0.75 gives 1, -0.25 gives -0).
float RoundHalf(float a);
// x and y rounded as above; z kept.
engine::Vec3 RoundHalf(engine::Vec3 v);

// The nearest n + 0.5: 2.3 and 2.7 give 2.5, 2.5 stays. A whole number lies
// between two such values, and one float draw picks the side: below when it
// is over 0.5, above otherwise.
float RoundDotFive(float f);

// Each component to the nearest integer.
glm::ivec3 ToInt(engine::Vec3 v);

// Snaps each Euler angle of the world rotation to a multiple of 90°.
void RoundEulerAngles(engine::Transform& t);

// (sin θ, cos θ) × radius with θ drawn in [0, 2π].
engine::Vec2 PointOnCircle(float radius);

// Heading of `dir` in the horizontal plane, in degrees from +x towards +z,
// in (-180, 180].
float GetAnglesFromDir(engine::Vec3 position, engine::Vec3 dir);

// The complementary hue at the same saturation and value; alpha 1.
engine::Color Invert(const engine::Color& rgbColor);

// The integer written as x's digits followed by y's (12 and 3 give 123).
// Raises engine::InvalidOperation when no such 32-bit integer exists: a
// negative y (its sign would land mid-number) or a result out of range.
int32_t ConcatInt2(int32_t x, int32_t y);

// Debug lines of a flat fan of `anglesRange` degrees centred on `dir`:
// maxSteps + 1 points on the arc joined from `position`, then a line back to
// `position`. A negative maxSteps draws one line of no length at `position`.
void DrawWireArc(engine::Vec3 position, engine::Vec3 dir, float anglesRange, float radius,
                 float maxSteps = 20);

}  // namespace Extensions
