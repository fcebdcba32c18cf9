#include "engine/math/Math.hpp"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::math {

namespace {

// Quaternions closer than this in |dot| count as the same rotation.
constexpr float kQuatSameDot = 1.0f - 1e-6f;

float SignOrOne(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// Wraps degrees into [0, 360). The float cast can round a value just below
// 360 up to 360, which must read as 0.
float Wrap360(double deg) {
  double r = std::fmod(deg, 360.0);
  if (r < 0.0) r += 360.0;
  float f = static_cast<float>(r);
  if (f >= 360.0f || f == 0.0f) f = 0.0f;  // also turns -0 into 0
  return f;
}

glm::dquat AxisAngleD(double degrees, glm::dvec3 unitAxis) {
  double half = degrees * (3.14159265358979323846 / 180.0) * 0.5;
  double s = std::sin(half);
  return glm::dquat(std::cos(half), unitAxis.x * s, unitAxis.y * s, unitAxis.z * s);
}

glm::dquat EulerD(double x, double y, double z) {
  return AxisAngleD(y, {0, 1, 0}) * AxisAngleD(x, {1, 0, 0}) * AxisAngleD(z, {0, 0, 1});
}

// Spherical interpolation with t unrestricted, the shorter way round.
Quat SlerpUnclamped(Quat a, Quat b, float t) {
  float d = glm::dot(a, b);
  if (d < 0.0f) {
    b = -b;
    d = -d;
  }
  Quat r;
  if (d > 0.9995f) {
    // Nearly the same rotation: sin(theta) is too small to divide by.
    r = Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
             a.z + (b.z - a.z) * t);
  } else {
    float theta = std::acos(d);
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    r = Quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
  }
  return Normalized(r);
}

}  // namespace

// ---- scalars

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float InverseLerp(float a, float b, float v) {
  if (a == b) return 0.0f;
  return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + SignOrOne(target - current) * maxDelta;
}

float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

float DeltaAngle(float current, float target) {
  float d = Repeat(target - current, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}

float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float SmoothStep(float from, float to, float t) {
  t = Clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}

float RoundToEven(float v) { return std::nearbyint(v); }

int RoundToEvenInt(float v) {
  float r = std::nearbyint(v);
  if (std::isnan(r)) return 0;
  // Out-of-range casts are undefined; saturate instead.
  if (r >= 2147483648.0f) return INT_MAX;
  if (r < -2147483648.0f) return INT_MIN;
  return static_cast<int>(r);
}

bool Approximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), FLT_EPSILON * 8.0f);
}

// ---- vectors

float SqrLength(Vec3 v) { return glm::dot(v, v); }
float Length(Vec3 v) { return std::sqrt(SqrLength(v)); }
float Distance(Vec3 a, Vec3 b) { return Length(a - b); }

// The length is taken in double so that the cut-off is exact at 1e-5: a
// float sqrt of a float square can land either side of it.
Vec3 Normalized(Vec3 v) {
  glm::dvec3 d(v);
  double len = std::sqrt(glm::dot(d, d));
  if (len > static_cast<double>(kNormalizeEpsilon)) return Vec3(d / len);
  return kZero;
}

Vec2 Normalized(Vec2 v) {
  glm::dvec2 d(v);
  double len = std::sqrt(glm::dot(d, d));
  if (len > static_cast<double>(kNormalizeEpsilon)) return Vec2(d / len);
  return Vec2(0.0f);
}

// The product of squared lengths is formed in double: in float it
// underflows or overflows for lengths the guard should still see.
float Angle(Vec3 from, Vec3 to) {
  double denom = std::sqrt(static_cast<double>(SqrLength(from)) * SqrLength(to));
  if (denom < 1e-15) return 0.0f;
  float c = Clamp(static_cast<float>(glm::dot(from, to) / denom), -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float Angle(Vec2 from, Vec2 to) {
  double denom = std::sqrt(static_cast<double>(glm::dot(from, from)) * glm::dot(to, to));
  if (denom < 1e-15) return 0.0f;
  float c = Clamp(static_cast<float>(glm::dot(from, to) / denom), -1.0f, 1.0f);
  return std::acos(c) * kRad2Deg;
}

float SignedAngle(Vec3 from, Vec3 to, Vec3 axis) {
  return Angle(from, to) * SignOrOne(glm::dot(axis, glm::cross(from, to)));
}

Vec3 Lerp(Vec3 a, Vec3 b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }
Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  Vec3 d = target - current;
  float sq = SqrLength(d);
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta))
    return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}

Vec3 ClampLength(Vec3 v, float maxLength) {
  float sq = SqrLength(v);
  if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
  return v;
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
  float sq = SqrLength(planeNormal);
  if (sq < FLT_EPSILON) return v;
  return v - planeNormal * (glm::dot(v, planeNormal) / sq);
}

Vec3 RoundToEven(Vec3 v) { return {RoundToEven(v.x), RoundToEven(v.y), RoundToEven(v.z)}; }

// ---- rotations

Quat AngleAxis(float degrees, Vec3 axis) {
  Vec3 n = Normalized(axis);
  if (n == kZero) return kIdentity;
  return Quat(AxisAngleD(degrees, glm::dvec3(n)));
}

Quat Euler(float x, float y, float z) { return Normalized(Quat(EulerD(x, y, z))); }
Quat Euler(Vec3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }

// With R = Ry Rx Rz, row 1 of R is (cx sz, cx cz, -sx) and column 2 is
// (sy cx, -sx, cy cx), which give x and y. z is then taken from what is left
// once the y and x turns are undone; that keeps the result consistent near
// gimbal lock, where y and z alone are poorly defined but their combination
// is not.
Vec3 ToEuler(Quat qf) {
  glm::dquat q(qf);
  double n = glm::length(q);
  if (!(n > 0.0)) return Vec3(0.0f);
  q /= n;
  const double w = q.w, x = q.x, y = q.y, z = q.z;
  const double m00 = 1 - 2 * (y * y + z * z);
  const double m02 = 2 * (x * z + w * y);
  const double m10 = 2 * (x * y + w * z);
  const double m11 = 1 - 2 * (x * x + z * z);
  const double m12 = 2 * (y * z - w * x);
  const double m20 = 2 * (x * z - w * y);
  const double m22 = 1 - 2 * (x * x + y * y);

  const double cx = std::sqrt(0.5 * (m10 * m10 + m11 * m11 + m02 * m02 + m22 * m22));
  const double ex = std::atan2(-m12, cx);
  double ey;
  if (cx > 1e-6) {
    ey = std::atan2(m02, m22);
  } else {
    // Locked: y and z turn about the same axis; give it all to y.
    ey = std::atan2(-m20, m00);
  }
  const double toDeg = 180.0 / 3.14159265358979323846;
  const double xDeg = ex * toDeg, yDeg = ey * toDeg;
  glm::dquat rest = glm::conjugate(EulerD(xDeg, yDeg, 0.0)) * q;
  const double zDeg = 2.0 * std::atan2(rest.z, rest.w) * toDeg;
  return {Wrap360(xDeg), Wrap360(yDeg), Wrap360(zDeg)};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  Vec3 zAxis = Normalized(forward);
  if (zAxis == kZero) return kIdentity;
  Vec3 xAxis = Normalized(glm::cross(up, zAxis));
  if (xAxis == kZero) return FromToRotation(kForward, zAxis);
  Vec3 yAxis = glm::cross(zAxis, xAxis);
  return Normalized(glm::quat_cast(glm::mat3(xAxis, yAxis, zAxis)));
}

Quat FromToRotation(Vec3 fromV, Vec3 toV) {
  Vec3 fn = Normalized(fromV), tn = Normalized(toV);
  if (fn == kZero || tn == kZero) return kIdentity;
  glm::dvec3 from(fn), to(tn);
  from = glm::normalize(from);
  to = glm::normalize(to);
  double d = glm::dot(from, to);
  if (d >= 1.0 - 1e-12) return kIdentity;
  if (d <= -1.0 + 1e-12) {
    // Opposite: any perpendicular axis will do; prefer one off the x axis so
    // that forward to back turns about up.
    glm::dvec3 axis = glm::cross(from, glm::dvec3(1, 0, 0));
    if (glm::dot(axis, axis) < 1e-6) axis = glm::cross(from, glm::dvec3(0, 1, 0));
    axis = glm::normalize(axis);
    return Quat(glm::dquat(0.0, axis.x, axis.y, axis.z));
  }
  // Half-way quaternion: (1 + cos, sin * axis) normalised.
  double s = std::sqrt((1.0 + d) * 2.0);
  glm::dvec3 c = glm::cross(from, to) / s;
  return Normalized(Quat(glm::dquat(s * 0.5, c.x, c.y, c.z)));
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Lerp(Quat a, Quat b, float t) {
  t = Clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  return Normalized(Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                         a.z + (b.z - a.z) * t));
}

Quat RotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  float angle = Angle(from, to);
  // Arrive on `to` exactly rather than on a re-normalised copy of it.
  if (angle == 0.0f || maxDegreesDelta >= angle) return to;
  return SlerpUnclamped(from, to, maxDegreesDelta / angle);
}

float Dot(Quat a, Quat b) { return glm::dot(a, b); }
float Dot(Vec3 a, Vec3 b) { return glm::dot(a, b); }

float Angle(Quat a, Quat b) {
  float d = std::fabs(glm::dot(a, b));
  if (d > kQuatSameDot) return 0.0f;
  return 2.0f * std::acos(std::min(d, 1.0f)) * kRad2Deg;
}

Quat Normalized(Quat q) {
  float len = std::sqrt(glm::dot(q, q));
  if (!(len > FLT_EPSILON)) return kIdentity;
  return Quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

Quat Inverse(Quat q) { return glm::inverse(q); }

Vec3 Rotate(Quat q, Vec3 v) { return q * v; }

// ---- matrices

Mat4 TRS(Vec3 position, Quat rotation, Vec3 scale) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1.0f), scale);
}

}  // namespace engine::math
