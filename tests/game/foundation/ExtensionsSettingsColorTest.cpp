// Stored flags and vectors over the key-value store, and colour blending.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/storage/Settings.hpp"
#include "game/foundation/ExtensionsColor.hpp"
#include "game/foundation/ExtensionsSettings.hpp"

namespace {

// The store is shared by the whole process, so it is emptied on both sides of each test: a key
// left by another test could change what an unwritten key reads as, and keys written here must not
// leak out.
class ExtensionsSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::DeleteAll(); }
  void TearDown() override { engine::Settings::DeleteAll(); }
};

}  // namespace

TEST_F(ExtensionsSettingsTest, OnlyTheIntegerOneReadsAsTrue) {
  struct Case {
    int stored;
    bool read;
  };
  const Case cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    engine::Settings::SetInt("flag", c.stored);
    EXPECT_EQ(Extensions::GetBool("flag"), c.read);
  }
  EXPECT_FALSE(Extensions::GetBool("never written"));
  Extensions::SetBool("flag", true);
  EXPECT_EQ(engine::Settings::GetInt("flag"), 1);
  EXPECT_TRUE(Extensions::GetBool("flag"));
  Extensions::SetBool("flag", false);
  // The fallback 5 differs from the expected 0, so this passes only if SetBool(false) stored a
  // zero instead of removing the key.
  EXPECT_EQ(engine::Settings::GetInt("flag", 5), 0);
}

TEST_F(ExtensionsSettingsTest, VectorRoundTripsThroughItsMarkerAndThreeFloats) {
  EXPECT_EQ(Extensions::GetVector3("spawn"), (engine::Vec3{0, 0, 0}));
  Extensions::SetVector3("spawn", {1.5f, -2, 1e-7f});
  EXPECT_EQ(Extensions::GetVector3("spawn"), (engine::Vec3{1.5f, -2, 1e-7f}));
  // The plain key holds its own name as the marker, while the components sit under the key with an
  // axis letter added, so "spawnY" holds -2.
  EXPECT_EQ(engine::Settings::GetString("spawn"), "spawn");
  EXPECT_EQ(engine::Settings::GetFloat("spawnY"), -2.0f);

  // The marker is not read: loose components still count, missing ones are 0.
  engine::Settings::SetFloat("looseX", 4);
  EXPECT_EQ(Extensions::GetVector3("loose"), (engine::Vec3{4, 0, 0}));
}

TEST(ExtensionsColorTest, AverageIsTheQuadraticMeanOfEachChannel) {
  // Each channel gives sqrt((0 + 1) / 2), about 0.707, where a plain mean would give 0.5.
  engine::Color avg = Extensions::GetAverageColor(engine::Color{0, 0, 0, 0.2f}, engine::Color{1, 1, 1, 0.4f});
  const float root = std::sqrt(0.5f);
  EXPECT_NEAR(avg.r, root, 1e-6);
  EXPECT_NEAR(avg.g, root, 1e-6);
  EXPECT_NEAR(avg.b, root, 1e-6);
  EXPECT_EQ(avg.a, 1.0f);  // the inputs' alphas are ignored

  // The third argument becomes the result's alpha in place of the default 1. Equal channels come
  // back unchanged, as green does at 0.2.
  engine::Color mixed = Extensions::GetAverageColor({0.6f, 0.2f, 1, 1}, {0.8f, 0.2f, 0, 1}, 0.25f);
  EXPECT_NEAR(mixed.r, std::sqrt(0.5f), 1e-6);  // sqrt((0.36 + 0.64) / 2)
  EXPECT_NEAR(mixed.g, 0.2f, 1e-6);
  EXPECT_NEAR(mixed.b, root, 1e-6);
  EXPECT_EQ(mixed.a, 0.25f);
}
