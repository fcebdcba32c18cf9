#include "game/foundation/ExtensionsNumeric.hpp"

#include <charconv>
#include <cmath>
#include <string>

#include "engine/core/DebugDraw.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"

namespace Extensions {

using engine::Vec3;
namespace math = engine::math;

int32_t Abs(int32_t i) {
  if (i == INT32_MIN) throw engine::InvalidOperation("The absolute value of -2147483648 does not fit in 32 bits.");
  return i < 0 ? -i : i;
}

float Abs(float f) { return std::fabs(f); }

float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

float RoundHalf(float a) { return math::RoundToEven(a * 2.0f) / 2.0f; }

Vec3 RoundHalf(Vec3 v) { return {RoundHalf(v.x), RoundHalf(v.y), v.z}; }

float RoundDotFive(float f) {
  float a = math::RoundToEven(f);
  if (a - f > 0) return a - 0.5f;
  if (a - f < 0) return a + 0.5f;
  return engine::Random::Shared().Value() > 0.5f ? f - 0.5f : f + 0.5f;
}

glm::ivec3 ToInt(Vec3 v) {
  return {math::RoundToEvenInt(v.x), math::RoundToEvenInt(v.y), math::RoundToEvenInt(v.z)};
}

namespace {

// A rotation kept as a float quaternion reads back its angles a few
// millionths of a degree off (45° comes back as 45.0000038°), which would
// break an authored tie such as 135° either way. Angles within a ten
// thousandth of a degree of a tie count as the tie, and no further: 45.001°
// is an angle past the tie, not a tie.
constexpr float kTieTolerance = 1e-4f / 90.0f;

float RoundToRightAngle(float degrees) {
  float quarters = degrees / 90.0f;
  float below = std::floor(quarters);
  if (std::fabs(quarters - (below + 0.5f)) < kTieTolerance) quarters = below + 0.5f;
  return math::RoundToEven(quarters) * 90.0f;
}

}  // namespace

void RoundEulerAngles(engine::Transform& t) {
  Vec3 e = t.EulerAngles();
  t.SetEulerAngles({RoundToRightAngle(e.x), RoundToRightAngle(e.y), RoundToRightAngle(e.z)});
}

engine::Vec2 PointOnCircle(float radius) {
  float theta = engine::Random::Shared().Range(0.0f, 2.0f * math::kPi);
  return {std::sin(theta) * radius, std::cos(theta) * radius};
}

float GetAnglesFromDir(Vec3 position, Vec3 dir) {
  // Written as the difference of two points, as the heading of a target seen
  // from `position`; kept so for the same float rounding.
  Vec3 target = position + dir;
  return std::atan2(target.z - position.z, target.x - position.x) * math::kRad2Deg;
}

engine::Color Invert(const engine::Color& rgbColor) {
  float h, s, v;
  engine::Color::RGBToHSV(rgbColor, h, s, v);
  engine::Color out = engine::Color::HSVToRGB(std::fmod(h + 0.5f, 1.0f), s, v, true);
  out.a = 1;
  return out;
}

int32_t ConcatInt2(int32_t x, int32_t y) {
  const std::string text = std::to_string(x) + std::to_string(y);
  int32_t result = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, result);
  if (ec == std::errc::result_out_of_range)
    throw engine::InvalidOperation("'" + text + "' does not fit in a 32-bit integer.");
  if (ec != std::errc() || ptr != end) throw engine::InvalidOperation("'" + text + "' is not an integer.");
  return result;
}

void DrawWireArc(Vec3 position, Vec3 dir, float anglesRange, float radius, float maxSteps) {
  if (maxSteps < 0) {
    engine::DebugDraw::Line(position, position);
    return;
  }
  const float step = anglesRange / maxSteps;
  // Accumulated rather than start + i × step so that maxSteps 0 (an infinite
  // step) still gives its one point.
  float angle = GetAnglesFromDir(position, dir) - anglesRange * 0.5f;
  Vec3 last = position;
  for (int i = 0; i <= maxSteps; ++i) {
    float r = angle * math::kDeg2Rad;
    Vec3 point = position + Vec3{std::cos(r) * radius, 0.0f, std::sin(r) * radius};
    engine::DebugDraw::Line(last, point);
    last = point;
    angle += step;
  }
  engine::DebugDraw::Line(last, position);
}

}  // namespace Extensions
