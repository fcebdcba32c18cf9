/*
 * Checks colour conversion to and from HSV, parsing of hex text, and blending. The HSV table is
 * used in both directions: each colour is converted, compared with known values, and converted
 * back from the computed values. Most comparisons allow a small tolerance; exact ones are kept for
 * results that must come out unchanged, such as a clamped blend or an output left alone after a
 * failed parse.
 */
#include "engine/math/Color.hpp"

#include <gtest/gtest.h>

using engine::Color;

namespace {

void ExpectColorNear(const Color& actual, const Color& expected, float tol = 1e-5f) {
  EXPECT_NEAR(actual.r, expected.r, tol);
  EXPECT_NEAR(actual.g, expected.g, tol);
  EXPECT_NEAR(actual.b, expected.b, tol);
  EXPECT_NEAR(actual.a, expected.a, tol);
}

TEST(Color, HSVKnownValuesAndRoundTrip) {
  struct Case {
    Color rgb;
    // Hue is a fraction of a full turn, so green is 1/3. For (0.2, 0.4, 0.3) the largest channel
    // gives v = 0.4, the spread of 0.2 gives s = 0.2 / 0.4 = 0.5, and the hue is (2 + 0.1 / 0.2) /
    // 6 = 0.41667.
    float h, s, v;
  } cases[] = {
      {Color::Red(), 0, 1, 1},
      {Color::Green(), 1.0f / 3, 1, 1},
      {Color::Blue(), 2.0f / 3, 1, 1},
      {{1, 0, 1}, 5.0f / 6, 1, 1},
      {{1, 1, 0}, 1.0f / 6, 1, 1},
      {Color::Gray(), 0, 0, 0.5f},
      {Color::Black(), 0, 0, 0},
      {{0.2f, 0.4f, 0.3f}, 0.4166667f, 0.5f, 0.4f},
      {{1, 0, 1e-4f}, 0.9999833f, 1, 1},  // hue just below 1 must stay below 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rgb.r << "," << c.rgb.g << "," << c.rgb.b);
    float h, s, v;
    Color::RGBToHSV(c.rgb, h, s, v);
    EXPECT_NEAR(h, c.h, 1e-5f);
    EXPECT_NEAR(s, c.s, 1e-5f);
    EXPECT_NEAR(v, c.v, 1e-5f);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
    ExpectColorNear(Color::HSVToRGB(h, s, v), c.rgb);
  }
}

TEST(Color, HSVToRGBWrapsHueAndClampsWithoutHdr) {
  ExpectColorNear(Color::HSVToRGB(1.0f, 1, 1), Color::Red());
  ExpectColorNear(Color::HSVToRGB(0.5f, 1, 2, true), Color(0, 2, 2));
  ExpectColorNear(Color::HSVToRGB(0.5f, 1, 2, false), Color(0, 1, 1));
  // Without saturation the hue has no effect and all channels equal the value; only the last
  // argument decides whether 3 survives or is cut to 1.
  ExpectColorNear(Color::HSVToRGB(0.3f, 0, 3, true), Color(3, 3, 3));
  ExpectColorNear(Color::HSVToRGB(0.3f, 0, 3, false), Color(1, 1, 1));
}

TEST(Color, FromHex) {
  Color c;
  // Six digits leave alpha at 1; eight set it, with 80 read as 128 of 255.
  ASSERT_TRUE(Color::FromHex("#FF8000", c));
  ExpectColorNear(c, Color(1, 128 / 255.0f, 0, 1));
  ASSERT_TRUE(Color::FromHex("#00ff0080", c));
  ExpectColorNear(c, Color(0, 1, 0, 128 / 255.0f));
  Color lower, upper;
  ASSERT_TRUE(Color::FromHex("#abcdef", lower));
  ASSERT_TRUE(Color::FromHex("#ABCDEF", upper));
  EXPECT_EQ(lower, upper);

  const Color untouched(0.1f, 0.2f, 0.3f, 0.4f);
  for (const char* bad : {"FF8000", "#FF800", "#FF80001", "#FF8000 ", "#GG0000", "#", "",
                          "#FF80000000"}) {
    SCOPED_TRACE(bad);
    // Reset for each text, so a partial write by one failed parse cannot carry over to the next
    // check.
    c = untouched;
    EXPECT_FALSE(Color::FromHex(bad, c));
    EXPECT_EQ(c, untouched);
  }
  EXPECT_FALSE(Color::FromHex(nullptr, c));
}

TEST(Color, LerpClamps) {
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2), Color::White());
  EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), -1), Color::Black());
  ExpectColorNear(Color::Lerp(Color::Clear(), Color::White(), 0.25f), Color(0.25f, 0.25f, 0.25f, 0.25f));
  // Alpha stays 1 because both ends have it: 1 + 2 * (1 - 1).
  ExpectColorNear(Color::LerpUnclamped(Color::Black(), Color::White(), 2), Color(2, 2, 2, 1));
}

}  // namespace
