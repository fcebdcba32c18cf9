// Designer ranges: inclusive float draws, exclusive integer draws.
#include <gtest/gtest.h>

#include "RandomDraws.hpp"
#include "game/foundation/FloatRange.hpp"
#include "game/foundation/IntRange.hpp"

TEST(RangeTest, FloatRangeDrawsInclusivelyOnEveryRead) {
  RandomDraws seen;
  FloatRange r{2, 7};
  // The results are dropped on purpose: two reads must leave two draws, so a value has to be
  // stored by callers who need it twice.
  r.Value();
  r.Value();
  ASSERT_EQ(seen.draws.size(), 2u);
  EXPECT_EQ(seen.draws[0].kind, engine::RandomDraw::Kind::FloatRange);
  EXPECT_EQ(seen.draws[0].min, 2);
  EXPECT_EQ(seen.draws[0].max, 7);

  // With equal bounds an inclusive draw has one possible result.
  FloatRange fixed{3, 3};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(fixed.Value(), 3.0f);
}

TEST(RangeTest, ClampedValueIsTheLargerBoundAndMakesNoDraw) {
  RandomDraws seen;
  // Bounds in either order give 5, so the result is the larger one, not simply the second.
  EXPECT_EQ((FloatRange{5, 2}.ClampedValue()), 5.0f);
  EXPECT_EQ((FloatRange{2, 5}.ClampedValue()), 5.0f);
  EXPECT_EQ((FloatRange{-4, 1}.Average()), -1.5f);
  EXPECT_TRUE(seen.draws.empty());
}

TEST(RangeTest, IntRangeNeverDrawsItsUpperBound) {
  // The range from 3 up to but not including 4 leaves just 3.
  IntRange r{3, 4};
  for (int i = 0; i < 20; ++i) EXPECT_EQ(r.Value(), 3);
  IntRange defaults;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(defaults.Value(), 0);
}
