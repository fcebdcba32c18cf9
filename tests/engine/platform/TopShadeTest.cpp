// The scene's top shade (the menu lays it over its backdrop): darkest at
// the top edge, fading smoothly to nothing at its reach, and gone when
// switched off.
#include "tests/engine/platform/SceneFixture.hpp"

#include <algorithm>

namespace engine::testing {
namespace {

TEST_F(SceneTest, TheTopShadeFadesFromTheTopEdgeToItsReach) {
  // A plain unlit floor filling the view, so every pixel starts alike.
  TopCamera();
  auto& floor = Box("Floor", {0, -0.05f, 0}, {40, 0.1f, 40}, Color{0.8f, 0.8f, 0.8f});
  floor.OwnMaterial().unlit = true;
  render().settings.fog = false;
  Frame();
  const int plain = At(kWidth / 2, kHeight / 2).g;
  ASSERT_GT(plain, 150);
  render().settings.topShade = 0.7f;
  render().settings.topShadeReach = 0.5f;
  Frame();
  // Rows from the top: the shade takes 0.7 at the top, less and less
  // smoothly to nothing half way down.
  for (int fromTop : {0, 15, 30, 45, 59, 60, 90, 119}) {
    const float t = std::min((static_cast<float>(fromTop) + 0.5f) / (0.5f * kHeight), 1.0f);
    const float kept = 1 - 0.7f * (1 - t * t * (3 - 2 * t));
    EXPECT_NEAR(At(kWidth / 2, kHeight - 1 - fromTop).g, plain * kept, 1.5) << fromTop << " rows from the top";
  }
  render().settings.topShade = 0;
  Frame();
  EXPECT_EQ(At(kWidth / 2, kHeight - 1).g, plain);
}

}  // namespace
}  // namespace engine::testing
