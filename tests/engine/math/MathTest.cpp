// Scalar and vector helpers.
#include "engine/math/Math.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using namespace engine::math;

namespace {

void ExpectVecNear(Vec3 actual, Vec3 expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

TEST(RoundToEven, TiesGoToTheEvenInteger) {
  // The floats just below and above 2.5 are not ties and must go to 2 and 3.
  struct Case {
    float in, out;
  } cases[] = {
      {0.5f, 0.0f},   {1.5f, 2.0f},   {2.5f, 2.0f},   {3.5f, 4.0f},   {-0.5f, -0.0f},
      {-1.5f, -2.0f}, {-2.5f, -2.0f}, {2.4999998f, 2.0f}, {2.5000002f, 3.0f}, {-0.25f, -0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    float r = RoundToEven(c.in);
    EXPECT_EQ(r, c.out);
    // Needed beside the equality check, since -0.0 == 0.0 holds: -0.25 has to round to negative
    // zero.
    EXPECT_EQ(std::signbit(r), std::signbit(c.out));
    EXPECT_EQ(RoundToEvenInt(c.in), static_cast<int>(c.out));
  }
  EXPECT_EQ(RoundToEven(Vec3(0.5f, 1.5f, -2.5f)), Vec3(0.0f, 2.0f, -2.0f));
}

TEST(MoveTowards, ScalarStepsAndArrivesExactly) {
  struct Case {
    float current, target, maxDelta, out;
  } cases[] = {
      {0, 10, 3, 3},          // step
      {10, 0, 3, 7},          // step downwards
      {0, 0.3f, 0.3f, 0.3f},  // distance equal to the step: arrive
      {0, 2.5f, 3, 2.5f},     // no overshoot
      {5, 5, 1, 5},
      {0, 10, -1, -1},        // negative step moves away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target << " by " << c.maxDelta);
    // Compared exactly: a step that covers the distance has to return the target itself, not a sum
    // close to it.
    EXPECT_EQ(MoveTowards(c.current, c.target, c.maxDelta), c.out);
  }
}

TEST(MoveTowards, VectorArrivesExactlyOnTarget) {
  const Vec3 target(0.1f, 0.2f, 0.3f);
  // Repeated steps land on the target bit for bit, never oscillate around it.
  Vec3 p(5, -3, 2);
  // The distance is about 6.09, so 17 steps of 0.37 are enough; the limit of 100 only keeps a
  // value that circles the target from looping forever.
  for (int i = 0; i < 100 && p != target; ++i) p = MoveTowards(p, target, 0.37f);
  EXPECT_EQ(p, target);

  ExpectVecNear(MoveTowards(kZero, Vec3(10, 0, 0), 4), Vec3(4, 0, 0));
  EXPECT_EQ(MoveTowards(kZero, Vec3(3, 4, 0), 5), Vec3(3, 4, 0));  // exactly the distance
  // The step is the computed length, rounding included, and must still count as arriving.
  EXPECT_EQ(MoveTowards(kZero, target, Length(target)), target);
  // A negative step moves away, even one longer than the distance.
  ExpectVecNear(MoveTowards(kZero, Vec3(10, 0, 0), -2), Vec3(-2, 0, 0));
  ExpectVecNear(MoveTowards(kZero, Vec3(1, 0, 0), -2), Vec3(-2, 0, 0));
  // Already there: stay, even when asked to move away (there is no direction).
  EXPECT_EQ(MoveTowards(target, target, -1), target);
}

TEST(Angle, GuardsTinyVectorsAndClamps) {
  // Angles are in degrees, and inputs need not be unit length. In the last case the squared
  // lengths are 2e30 and 1e30; their product, 2e60, is beyond the float range of about 3.4e38, yet
  // the angle must be 45.
  struct Case {
    Vec3 a, b;
    float degrees;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, 90},
      {{0, 0, 3}, {2, 0, 0}, 90},
      {{1, 0, 0}, {-4, 0, 0}, 180},
      {{1, 1, 0}, {1, 0, 0}, 45},
      // Rounding puts dot / (|a||b|) just above 1; must not give NaN.
      {{0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, 0},
      {{1e-8f, 0, 0}, {0, 1e-8f, 0}, 0},  // below the guard
      {{0, 0, 0}, {1, 0, 0}, 0},
      // The product of the squared lengths overflows a float.
      {{1e15f, 1e15f, 0}, {1e15f, 0, 0}, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << "," << c.a.z << " / " << c.b.x
                                    << "," << c.b.y << "," << c.b.z);
    // A NaN fails this check too, as it is not within any tolerance.
    EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-3f);
  }
  EXPECT_EQ(Angle(kRight, kUp), 90.0f);
  EXPECT_EQ(Angle(Vec2(1, 0), Vec2(0, 1)), 90.0f);
  EXPECT_EQ(Angle(Vec2(1e-8f, 0), Vec2(0, 1e-8f)), 0.0f);
  // The sign follows the turn about the third argument: +z towards +x about up is positive,
  // towards -x negative.
  EXPECT_NEAR(SignedAngle(kForward, kRight, kUp), 90.0f, 1e-4f);
  EXPECT_NEAR(SignedAngle(kForward, kLeft, kUp), -90.0f, 1e-4f);
}

TEST(Normalized, CutsOffAtLengthOneHundredThousandth) {
  // A length of exactly 1e-5 still gives zero; the cases with 1.001e-5 show that slightly more
  // gives a full unit vector.
  EXPECT_EQ(Normalized(Vec3(1e-5f, 0, 0)), kZero);
  EXPECT_EQ(Normalized(Vec3(0, -1e-5f, 0)), kZero);
  EXPECT_EQ(Normalized(kZero), kZero);
  ExpectVecNear(Normalized(Vec3(1.001e-5f, 0, 0)), kRight, 1e-6f);
  ExpectVecNear(Normalized(Vec3(0, 3, -4)), Vec3(0, 0.6f, -0.8f), 1e-6f);

  EXPECT_EQ(Normalized(Vec2(1e-5f, 0)), Vec2(0, 0));
  Vec2 n = Normalized(Vec2(0, 1.001e-5f));
  EXPECT_NEAR(n.y, 1.0f, 1e-6f);
}

TEST(Scalars, InterpolationClampsWhereItShould) {
  EXPECT_EQ(Lerp(2, 4, 1.5f), 4);
  EXPECT_EQ(Lerp(2, 4, -1), 2);
  EXPECT_EQ(LerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_EQ(InverseLerp(2, 4, 3), 0.5f);
  EXPECT_EQ(InverseLerp(2, 4, 9), 1.0f);
  // An empty range would be 0 / 0, so the result is defined as 0.
  EXPECT_EQ(InverseLerp(3, 3, 3), 0.0f);
  EXPECT_EQ(SmoothStep(0, 10, 0.5f), 5.0f);
  // The weight is t * t * (3 - 2t) = 0.0625 * 2.5 = 0.15625, times the range of 10.
  EXPECT_NEAR(SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);
  EXPECT_EQ(SmoothStep(0, 10, 2), 10.0f);
  ExpectVecNear(Lerp(kZero, Vec3(2, 4, 6), 3), Vec3(2, 4, 6));
  ExpectVecNear(LerpUnclamped(kZero, Vec3(2, 4, 6), -0.5f), Vec3(-1, -2, -3));
}

TEST(Scalars, PeriodicHelpers) {
  EXPECT_NEAR(Repeat(7, 3), 1, 1e-6f);
  // Wraps upwards for negative input, -1 + 3 = 2, where fmod would give -1.
  EXPECT_NEAR(Repeat(-1, 3), 2, 1e-6f);
  // Runs up to 3 and back: 4 is one past the top, so 3 - 1 = 2. Negative input is mirrored at 0,
  // which turns -1 into 1.
  EXPECT_NEAR(PingPong(4, 3), 2, 1e-6f);
  EXPECT_NEAR(PingPong(-1, 3), 1, 1e-6f);

  // Differences are brought into the range above -180 up to and including 180, so both half turns
  // give +180. From 10 to 350 is 340, less a full turn: -20.
  struct Case {
    float current, target, delta;
  } cases[] = {
      {10, 350, -20}, {350, 10, 20}, {0, 180, 180}, {0, -180, 180},
      {0, 540, 180},  {0, 360, 0},   {90, -90, 180}, {-720, 45, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.current << " -> " << c.target);
    EXPECT_NEAR(DeltaAngle(c.current, c.target), c.delta, 1e-4f);
  }
  // The result is not wrapped: 350 + 0.5 * 20 is 360 and not 0. In the next check t = 2 is clamped
  // to 1, giving 10 - 20 = -10.
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4f);
  EXPECT_NEAR(LerpAngle(10, 350, 2), -10, 1e-4f);
}

TEST(Scalars, Approximately) {
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_TRUE(Approximately(0.0f, 5e-7f));
  // Near zero an absolute tolerance takes over, which lets 5e-7 pass but not 1e-6.
  EXPECT_FALSE(Approximately(0.0f, 1e-6f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative for big values
  EXPECT_FALSE(Approximately(1e6f, 1e6f + 2.0f));
}

TEST(Vectors, ClampAndProject) {
  ExpectVecNear(ClampLength(Vec3(3, 4, 0), 1), Vec3(0.6f, 0.8f, 0));
  // A vector already short enough comes back unchanged, with no rounding from a rescale.
  EXPECT_EQ(ClampLength(Vec3(0.3f, 0.4f, 0), 1), Vec3(0.3f, 0.4f, 0));
  // The normal has length 5, so the projection must divide by its squared length: 10 / 25 * 5 = 2
  // is taken off y.
  ExpectVecNear(ProjectOnPlane(Vec3(1, 2, 3), Vec3(0, 5, 0)), Vec3(1, 0, 3));
  // A zero normal names no plane; the vector is returned as it is instead of being divided by
  // zero.
  EXPECT_EQ(ProjectOnPlane(Vec3(1, 2, 3), kZero), Vec3(1, 2, 3));
}

}  // namespace
