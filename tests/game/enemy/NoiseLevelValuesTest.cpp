// The footsteps' and the noise pool's values in level files.
#include <gtest/gtest.h>

#include <string>

#include "support/LevelRefusal.hpp"
#include "game/level/LevelFile.hpp"

namespace {
// A layout with a single one-cell room. Both tests append it after the components, so the
// component values are what differs from one level text to the next.
const char* kLayout = R"("layout": {"rows": ["A"], "rooms": [{"id": "A", "settings": 0}]})";

// Takes the members of the components object without the outer braces, which are added here.
// Several components can be passed in one string, separated by commas as in JSON.
LevelData Parse(const std::string& components) {
  return ParseLevel("{\"components\": {" + components + "}, " + kLayout + "}", "noise.json");
}
}  // namespace

TEST(NoiseLevelValuesTest, ValuesGivenOverrideTheDefaultsAndTheRestStay) {
  LevelData level = Parse(R"("FootSteps": {"stepSpeed": 0.55, "maxStepNoiseDistance": 4},
                             "NoizeVizualisator": {"waves": 8})");
  EXPECT_FLOAT_EQ(level.footSteps.stepSpeed, 0.55f);
  EXPECT_FLOAT_EQ(level.footSteps.maxStepNoiseDistance, 4);
  // stepsVolume is not in the text above, so 0.5 is its default. Giving some values of a component
  // must leave its other values alone.
  EXPECT_FLOAT_EQ(level.footSteps.stepsVolume, 0.5f);
  EXPECT_EQ(level.noise.waves, 8);
}

TEST(NoiseLevelValuesTest, BadValuesAreRefusedWithTheirPlace) {
  struct Case {
    const char* components;
    const char* message;
  } cases[] = {
      {R"("FootSteps": {"volume": 1})", "components.FootSteps.volume: unknown key"},
      {R"("FootSteps": {"stepsVolume": 2})", "components.FootSteps.stepsVolume: expected a number from 0 to 1"},
      {R"("FootSteps": {"stepSpeed": "fast"})", "components.FootSteps.stepSpeed: expected a number"},
      {R"("NoizeVizualisator": {"waves": 2.5})", "components.NoizeVizualisator.waves: expected a whole number"},
      {R"("NoizeVizualisator": {"waves": -1})", "components.NoizeVizualisator.waves: expected a whole number from 0"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RefusedWith("{\"components\": {" + std::string(c.components) + "}, " + kLayout + "}", c.message, "noise.json"));
  }
}
