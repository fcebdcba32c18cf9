// Numeric helpers: signs, roundings with ties to even, angles, colours,
// digit concatenation and the debug arc.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "RandomDraws.hpp"
#include "engine/core/DebugDraw.hpp"
#include "engine/core/World.hpp"
#include "game/foundation/Extensions.hpp"

using engine::Vec3;
namespace math = engine::math;

TEST(ExtensionsNumericTest, SignIsNeverZero) {
  struct Case {
    float f, sign;
  };
  // Both zeros count as positive, so the sign bit of -0 is not what decides. A tiny negative value
  // still gives -1, as there is no tolerance around zero.
  const Case cases[] = {{0.0f, 1}, {-0.0f, 1}, {2.5f, 1}, {-1e-30f, -1}, {-3, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.f);
    EXPECT_EQ(Extensions::Sign(c.f), c.sign);
  }
}

TEST(ExtensionsNumericTest, AbsOfTheSmallestIntegerRaisesInsteadOfWrapping) {
  EXPECT_EQ(Extensions::Abs(-7), 7);
  EXPECT_EQ(Extensions::Abs(INT32_MAX), INT32_MAX);
  // The positive counterpart, 2147483648, is one more than a 32-bit integer can hold.
  EXPECT_THROW(Extensions::Abs(INT32_MIN), engine::InvalidOperation);
}

TEST(ExtensionsNumericTest, RoundHalfTakesTiesToTheEvenHalfStep) {
  struct Case {
    float in, out;
  };
  // A tie shows when the value is doubled: 0.75 gives 1.5, which goes to the even 2 and back to
  // 1.0, while 1.25 gives 2.5, which also goes to 2 and so to 1.0.
  const Case cases[] = {{-0.25f, -0.0f}, {1.3f, 1.5f}, {0.25f, 0.0f}, {0.75f, 1.0f},
                        {1.25f, 1.0f},   {1.75f, 2.0f}, {-1.3f, -1.5f}, {2.0f, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    float r = Extensions::RoundHalf(c.in);
    EXPECT_EQ(r, c.out);
    // Equality treats 0 and -0 as the same, so the sign bit is compared as well: -0.25 must give
    // -0.
    EXPECT_EQ(std::signbit(r), std::signbit(c.out));
  }
  Vec3 v = Extensions::RoundHalf(Vec3{0.75f, 1.3f, 0.3f});
  EXPECT_EQ(v, (Vec3{1.0f, 1.5f, 0.3f}));  // z is left as it was
}

TEST(ExtensionsNumericTest, RoundDotFiveGoesToTheNearestHalfAndDrawsOnlyForWholeNumbers) {
  {
    // The inner block ends this recorder before the second one starts, so the draws of the two
    // parts are counted apart.
    RandomDraws seen;
    // The result lies halfway between the two whole numbers around the value, so 2.3 and 2.7 both
    // give 2.5, and -0.2, between -1 and 0, gives -0.5.
    EXPECT_EQ(Extensions::RoundDotFive(2.3f), 2.5f);
    EXPECT_EQ(Extensions::RoundDotFive(2.7f), 2.5f);
    EXPECT_EQ(Extensions::RoundDotFive(2.5f), 2.5f);
    EXPECT_EQ(Extensions::RoundDotFive(-0.2f), -0.5f);
    EXPECT_TRUE(seen.draws.empty());
  }
  RandomDraws seen;
  bool below = false, above = false;
  engine::Random::Shared().Seed(1234);
  for (int i = 0; i < 64; ++i) {
    float r = Extensions::RoundDotFive(2.0f);
    ASSERT_EQ(seen.draws.size(), static_cast<size_t>(i + 1));
    EXPECT_EQ(seen.draws.back().kind, engine::RandomDraw::Kind::Float);
    // A whole number is equally far from both halves, so a draw settles it: above 0.5 goes down to
    // 1.5, otherwise up to 2.5.
    float expected = seen.draws.back().result > 0.5 ? 1.5f : 2.5f;
    EXPECT_EQ(r, expected);
    (r < 2 ? below : above) = true;
  }
  // Guards against a run that took one branch throughout; the fixed seed makes the 64 results
  // repeatable.
  EXPECT_TRUE(below && above);
}

TEST(ExtensionsNumericTest, ToIntRoundsTiesToEven) {
  // Ties go to the even neighbour, so 2.5 falls to 2 while 3.5 rises to 4.
  EXPECT_EQ(Extensions::ToInt(Vec3{2.5f, 3.5f, -2.5f}), glm::ivec3(2, 4, -2));
  EXPECT_EQ(Extensions::ToInt(Vec3{0.49f, -0.51f, 7.0f}), glm::ivec3(0, -1, 7));
}

TEST(ExtensionsNumericTest, RoundEulerAnglesSnapsTheWorldRotation) {
  engine::World world(engine::WorldOptions{1.0 / 60});
  auto& parent = world.CreateObject("parent");
  parent.transform().SetEulerAngles({0, 30, 0});
  auto& child = world.CreateObject("child", &parent.transform());
  // Each angle goes to a multiple of 90: 44 falls to 0, 46 rises to 90, and 135, which is 1.5
  // quarter turns, goes to the even 2, or 180.
  struct Case {
    Vec3 in, out;
  };
  // (10, 45, 45) reads back as 45.0000038° from its float rotation; it is
  // still a tie and goes to the even multiple.
  // Just past a tie is no tie: 45.0009° goes up, 134.999° down.
  const Case cases[] = {{{44, 46, 135}, {0, 90, 180}},
                        {{10, 45, 45}, {0, 0, 0}},
                        {{0, 45.0009f, 0}, {0, 90, 0}},
                        {{0, 134.999f, 0}, {0, 90, 0}}};
  for (const Case& c : cases) {
    // The child has a rotated parent in some cases, so it would end up elsewhere if its local
    // angles were snapped instead.
    for (engine::Transform* t : {&parent.transform(), &child.transform()}) {
      SCOPED_TRACE(testing::Message() << t->sceneObject().Name() << " " << c.in.x << " " << c.in.y);
      t->SetEulerAngles(c.in);
      Extensions::RoundEulerAngles(*t);
      // Rotations are compared rather than angles, because different Euler triples can describe
      // the same rotation.
      EXPECT_NEAR(math::Angle(t->Rotation(), math::Euler(c.out)), 0.0f, 1e-3);
    }
  }
}

TEST(ExtensionsNumericTest, HeadingIsMeasuredFromEastTowardsNorth) {
  struct Case {
    Vec3 dir;
    float degrees;
  };
  // Height plays no part, as (0, 5, 1) still points north. South comes out as -90, not 270.
  const Case cases[] = {{{1, 0, 0}, 0}, {{0, 5, 1}, 90}, {{-1, 0, 0}, 180}, {{0, 0, -1}, -90}, {{1, 0, 1}, 45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    EXPECT_NEAR(Extensions::GetAnglesFromDir(Vec3{3, 1, -2}, c.dir), c.degrees, 1e-4);
  }
}

TEST(ExtensionsNumericTest, PointOnCircleLiesOnTheRadius) {
  RandomDraws seen;
  engine::Vec2 p = Extensions::PointOnCircle(2.5f);
  EXPECT_NEAR(glm::length(p), 2.5f, 1e-5);
  // One draw picks the angle, up to a full turn in radians; the radius is not random.
  ASSERT_EQ(seen.draws.size(), 1u);
  EXPECT_NEAR(seen.draws[0].max, 2 * math::kPi, 1e-6);
}

TEST(ExtensionsNumericTest, InvertTurnsTheHueHalfwayAndSetsAlpha) {
  struct Case {
    engine::Color in, out;
  };
  // Red at hue 0 becomes cyan at 180 and blue becomes yellow. The incoming alpha is dropped,
  // whatever it was.
  const Case cases[] = {
      {{1, 0, 0, 0.3f}, {0, 1, 1, 1}},
      {{0.5f, 0.5f, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1}},  // no hue to turn
      {{2, 0, 0, 1}, {0, 2, 2, 1}},                    // above 1 stays above 1
      {{0, 0, 1, 1}, {1, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    engine::Color r = Extensions::Invert(c.in);
    SCOPED_TRACE(testing::Message() << r.r << " " << r.g << " " << r.b << " " << r.a);
    EXPECT_NEAR(r.r, c.out.r, 1e-5);
    EXPECT_NEAR(r.g, c.out.g, 1e-5);
    EXPECT_NEAR(r.b, c.out.b, 1e-5);
    EXPECT_EQ(r.a, 1.0f);
  }
}

TEST(ExtensionsNumericTest, ConcatInt2JoinsDigitsOrRaisesWhenNoIntegerIsWritten) {
  struct Case {
    int32_t x, y, out;
  };
  // Digits are joined, not added: -12 and 3 give -123, where -12 × 10 + 3 would give -117. The
  // last pair lands exactly on the largest 32-bit integer.
  const Case cases[] = {{12, 3, 123}, {0, 5, 5}, {-12, 3, -123}, {7, 0, 70}, {214748364, 7, INT32_MAX}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(Extensions::ConcatInt2(c.x, c.y), c.out);
  }
  // Joined as text this reads 12-3, which is no integer. The next pair gives 2147483648, one too
  // many.
  EXPECT_THROW(Extensions::ConcatInt2(12, -3), engine::InvalidOperation);
  EXPECT_THROW(Extensions::ConcatInt2(214748364, 8), engine::InvalidOperation);
}

namespace {

class DrawWireArcTest : public ::testing::Test {
 protected:
  // The list of debug lines is static, so lines from an earlier test would spoil the counts.
  void SetUp() override { engine::DebugDraw::Clear(); }
  const std::vector<engine::DebugLine>& Lines() { return engine::DebugDraw::Lines(); }
  engine::World world{engine::WorldOptions{1.0 / 60}};
};

void ExpectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST_F(DrawWireArcTest, FanRunsFromThePositionAlongTheArcAndBack) {
  const Vec3 centre{1, 2, 3};
  Extensions::DrawWireArc(centre, Vec3{0, 0, 1}, 90, 2, 4);
  const auto& lines = Lines();
  // Four steps of 22.5° need five points. One line leads in from the centre, four join the points
  // and one leads back.
  ASSERT_EQ(lines.size(), 6u);  // 5 points on the arc, then the closing line
  ExpectNear(lines.front().from, centre);
  ExpectNear(lines.back().to, centre);
  for (size_t i = 1; i < lines.size(); ++i) ExpectNear(lines[i].from, lines[i - 1].to);
  // The last line is left out because it ends at the centre instead of on the arc.
  for (size_t i = 0; i + 1 < lines.size(); ++i) EXPECT_NEAR(glm::length(lines[i].to - centre), 2.0f, 1e-4);
  // Centred on the direction: 45° either side of north.
  ExpectNear(lines[0].to, centre + Vec3{std::sqrt(2.0f), 0, std::sqrt(2.0f)});
  ExpectNear(lines[2].to, centre + Vec3{0, 0, 2});
  ExpectNear(lines[4].to, centre + Vec3{-std::sqrt(2.0f), 0, std::sqrt(2.0f)});
}

TEST_F(DrawWireArcTest, DefaultAndDegenerateStepCounts) {
  Extensions::DrawWireArc({0, 0, 0}, {1, 0, 0}, 60, 1);
  // 22 lines are 21 points and the closing line, so the default is 20 steps.
  EXPECT_EQ(Lines().size(), 22u);

  engine::DebugDraw::Clear();
  Extensions::DrawWireArc({0, 0, 0}, {1, 0, 0}, 60, 1, 0);  // one point, no NaN from the infinite step
  ASSERT_EQ(Lines().size(), 2u);
  // Half of the 60° lies on each side of east, so the fan starts at (cos 30°, -sin 30°).
  ExpectNear(Lines()[0].to, {std::sqrt(3.0f) / 2, 0, -0.5f});  // the start, 30° south of east

  engine::DebugDraw::Clear();
  const Vec3 p{4, 0, 4};
  // With -1 steps no point is placed, and what remains is the closing line, which starts and ends
  // at the position.
  Extensions::DrawWireArc(p, {1, 0, 0}, 60, 1, -1);
  ASSERT_EQ(Lines().size(), 1u);
  ExpectNear(Lines()[0].from, p);
  ExpectNear(Lines()[0].to, p);
}
