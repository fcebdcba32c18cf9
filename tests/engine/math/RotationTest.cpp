// Rotations: axis turn, Euler order and round trips, look and from-to
// rotations, interpolation.
#include "engine/math/Math.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

using namespace engine;
using namespace engine::math;

namespace {

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

// Component-wise, up to sign: q and -q are the same rotation. A dot-based
// test would be far too loose, since |dot| stays near 1 for small errors.
::testing::AssertionResult SameRotation(Quat a, Quat b, float tol = 1e-5f) {
  if (glm::dot(a, b) < 0.0f) b = -b;
  float err = 0.0f;
  for (int k = 0; k < 4; ++k) err = std::max(err, std::fabs(a[k] - b[k]));
  if (err <= tol) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.w << "," << a.x << "," << a.y << "," << a.z << ") vs (" << b.w << "," << b.x
         << "," << b.y << "," << b.z << "), off by " << err;
}

TEST(Rotation, PositiveTurnsFollowTheAxes) {
  struct Case {
    Quat q;
    Vec3 v, out;
  } cases[] = {
      {AngleAxis(90, kUp), kForward, kRight},        // +z towards +x
      {AngleAxis(90, kUp), kRight, kBack},
      {AngleAxis(90, kRight), kForward, kDown},
      {AngleAxis(90, kForward), kRight, kUp},
      {AngleAxis(-90, Vec3(0, 5, 0)), kForward, kLeft},  // axis normalised
      {Euler(0, 90, 0), kForward, kRight},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    ExpectVecNear(Rotate(cases[i].q, cases[i].v), cases[i].out);
  }
  EXPECT_TRUE(SameRotation(AngleAxis(30, kZero), kIdentity));
}

TEST(Rotation, EulerAppliesZThenXThenY) {
  // Each case would come out differently under another order.
  struct Case {
    Vec3 euler, v, out;
  } cases[] = {
      {{90, 90, 0}, kForward, kDown},   // x before y
      {{0, 90, 90}, kRight, kUp},       // z before y
      {{90, 0, 90}, kRight, kForward},  // z before x
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.euler.x << "," << c.euler.y << "," << c.euler.z);
    ExpectVecNear(Rotate(Euler(c.euler), c.v), c.out);
  }
  Quat composed = AngleAxis(46, kUp) * AngleAxis(44, kRight) * AngleAxis(135, kForward);
  EXPECT_TRUE(SameRotation(Euler(44, 46, 135), composed));
}

TEST(Rotation, ToEulerRoundTrips) {
  struct Case {
    Vec3 in, expected;
  } cases[] = {
      {{44, 46, 135}, {44, 46, 135}},
      {{0, 0, 0}, {0, 0, 0}},
      {{-90, 0, 0}, {270, 0, 0}},
      {{-30, -45, -60}, {330, 315, 300}},
      {{400, 0, -370}, {40, 0, 350}},
      {{120, 0, 0}, {60, 180, 180}},  // x beyond 90 folds over
      {{0, 180, 0}, {0, 180, 0}},
      // Gimbal lock: only y - z (x = 90) or y + z (x = -90) matters; z goes to 0.
      {{90, 30, 0}, {90, 30, 0}},
      {{90, 30, 40}, {90, 350, 0}},
      {{-90, 30, 40}, {270, 70, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
    Quat q = Euler(c.in);
    Vec3 e = ToEuler(q);
    for (int k = 0; k < 3; ++k) {
      // Compare on the circle: 359.9999 and 0 are the same angle.
      EXPECT_NEAR(DeltaAngle(e[k], c.expected[k]), 0.0f, 2e-3f) << "axis " << k << ": " << e[k];
      EXPECT_GE(e[k], 0.0f);
      EXPECT_LT(e[k], 360.0f);
    }
    EXPECT_TRUE(SameRotation(Euler(e), q));
  }
}

TEST(Rotation, ToEulerRoundTripsNearGimbalLockAndAtRandom) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> angle(-360.0f, 360.0f);
  std::uniform_real_distribution<float> tiny(-0.01f, 0.01f);
  for (int i = 0; i < 2000; ++i) {
    // Every fourth case sits within a hundredth of a degree of the lock.
    float x = (i % 4 == 0) ? (i % 8 == 0 ? 90.0f : -90.0f) + tiny(rng) : angle(rng);
    Quat q = Euler(x, angle(rng), angle(rng));
    Vec3 e = ToEuler(q);
    ASSERT_TRUE(SameRotation(Euler(e), q, 1e-6f)) << "x " << x;
    for (int k = 0; k < 3; ++k) ASSERT_TRUE(e[k] >= 0.0f && e[k] < 360.0f) << e[k];
  }
}

TEST(Rotation, LookRotation) {
  ExpectVecNear(Rotate(LookRotation(kRight), kForward), kRight);
  EXPECT_TRUE(SameRotation(LookRotation(kBack), AngleAxis(180, kUp)));
  EXPECT_TRUE(SameRotation(LookRotation(Vec3(0, 0, 7)), kIdentity));
  EXPECT_TRUE(SameRotation(LookRotation(kZero), kIdentity));

  // Parallel to up: the shortest turn of +z onto forward, whatever its length.
  struct Parallel {
    Vec3 forward, up;
  } parallel[] = {{{0, 1, 0}, kUp}, {{0, -3, 0}, kUp}, {{2, 0, 0}, kRight}, {{0, 0, 1}, kZero}};
  for (const Parallel& c : parallel) {
    Quat q = LookRotation(c.forward, c.up);
    EXPECT_TRUE(SameRotation(q, FromToRotation(kForward, c.forward)));
    ExpectVecNear(Rotate(q, kForward), Normalized(c.forward));
  }

  // General case: +z along forward, +y tilted towards up, +x level.
  Vec3 f(1, 2, 3);
  Quat q = LookRotation(f);
  ExpectVecNear(Rotate(q, kForward), Normalized(f));
  EXPECT_NEAR(Rotate(q, kRight).y, 0.0f, 1e-6f);
  EXPECT_GT(Rotate(q, kUp).y, 0.0f);
  EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
}

TEST(Rotation, FromToRotationTakesTheShortestArc) {
  struct Case {
    Vec3 from, to;
  } cases[] = {
      {kRight, kUp},         {{2, 0, 0}, {0, 0, 5}}, {{1, 2, 3}, {-3, 1, 0.5f}},
      {kForward, kForward},  {kForward, kBack},      {kRight, kLeft},
      {{0, -2, 0}, {0, 3, 0}}, {{1, 1, 1}, {-1, -1, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << "," << c.from.z << " -> "
                                    << c.to.x << "," << c.to.y << "," << c.to.z);
    Quat q = FromToRotation(c.from, c.to);
    EXPECT_NEAR(glm::length(q), 1.0f, 1e-6f);
    ExpectVecNear(Rotate(q, Normalized(c.from)), Normalized(c.to));
    EXPECT_NEAR(Angle(kIdentity, q), Angle(c.from, c.to), 1e-2f);
  }
  EXPECT_TRUE(SameRotation(FromToRotation(kRight, kUp), AngleAxis(90, kForward)));
  EXPECT_TRUE(SameRotation(FromToRotation(kForward, kBack), AngleAxis(180, kUp)));
  EXPECT_TRUE(SameRotation(FromToRotation(kZero, kUp), kIdentity));
  EXPECT_TRUE(SameRotation(FromToRotation(kUp, kZero), kIdentity));
}

TEST(Rotation, InterpolationTakesTheShorterWay) {
  const Quat a = kIdentity;
  const Quat b = AngleAxis(90, kUp);
  for (Quat target : {b, -b}) {
    EXPECT_TRUE(SameRotation(Slerp(a, target, 0.5f), AngleAxis(45, kUp)));
    EXPECT_TRUE(SameRotation(Lerp(a, target, 0.5f), AngleAxis(45, kUp)));
    EXPECT_TRUE(SameRotation(Slerp(a, target, 0.25f), AngleAxis(22.5f, kUp)));
  }
  // t is clamped.
  EXPECT_TRUE(SameRotation(Slerp(a, b, 2), b));
  EXPECT_TRUE(SameRotation(Slerp(a, b, -1), a));
  EXPECT_TRUE(SameRotation(Lerp(a, b, 3), b));
  EXPECT_NEAR(glm::length(Lerp(a, b, 0.3f)), 1.0f, 1e-6f);
  // Nearly equal rotations must not divide by a vanishing sine.
  Quat c = AngleAxis(0.001f, kUp);
  Quat s = Slerp(a, c, 0.5f);
  EXPECT_FALSE(std::isnan(s.w));
  EXPECT_TRUE(SameRotation(s, AngleAxis(0.0005f, kUp), 1e-7f));
}

TEST(Rotation, RotateTowardsAndAngle) {
  const Quat b = AngleAxis(90, kUp);
  EXPECT_TRUE(SameRotation(RotateTowards(kIdentity, b, 30), AngleAxis(30, kUp)));
  EXPECT_EQ(RotateTowards(kIdentity, b, 200), b);
  EXPECT_EQ(RotateTowards(b, -b, 5), -b);

  EXPECT_NEAR(Angle(kIdentity, b), 90.0f, 1e-3f);
  EXPECT_NEAR(Angle(kIdentity, -b), 90.0f, 1e-3f);
  EXPECT_EQ(Angle(b, -b), 0.0f);
  EXPECT_EQ(Angle(b, b), 0.0f);
  EXPECT_NEAR(Angle(kIdentity, AngleAxis(180, kRight)), 180.0f, 1e-3f);
}

TEST(Rotation, InverseAndTRS) {
  Quat q = Euler(10, 20, 30);
  ExpectVecNear(Rotate(Inverse(q), Rotate(q, Vec3(1, 2, 3))), Vec3(1, 2, 3));
  EXPECT_TRUE(SameRotation(Normalized(Quat(2, 0, 0, 0)), kIdentity));
  EXPECT_TRUE(SameRotation(Normalized(Quat(0, 0, 0, 0)), kIdentity));

  // Scale first, then rotate, then translate.
  Mat4 m = TRS(Vec3(1, 2, 3), AngleAxis(90, kUp), Vec3(2, 1, 1));
  Vec4 p = m * Vec4(0, 0, 1, 1);
  ExpectVecNear(Vec3(p), Vec3(2, 2, 3));
  p = m * Vec4(1, 0, 0, 1);
  ExpectVecNear(Vec3(p), Vec3(1, 2, 1));
}

}  // namespace
