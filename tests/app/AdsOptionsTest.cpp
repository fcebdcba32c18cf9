// The advertising flags, and where the game's identifier comes from.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Options.hpp"
#include "app/Program.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/AdvertisingService.hpp"
#include "support/TempDir.hpp"

using app::Options;
using app::ParseOptions;

TEST(AdsOptionsTest, ModesAndIdentifierAreReadAndBadOnesRefused) {
  Options o;
  std::string error;
  // One flag takes its value as the next argument, the other after an equals sign, so both
  // spellings are covered.
  ASSERT_TRUE(ParseOptions({"--ads", "test", "--ads-game-id=1234567"}, o, error)) << error;
  EXPECT_EQ(o.ads, "test");
  EXPECT_EQ(o.adsGameId, "1234567");
  EXPECT_FALSE(ParseOptions({"--ads", "loud"}, o, error));
  EXPECT_NE(error.find("on, off or test"), std::string::npos) << error;
  // An empty identifier is refused, not read as unset.
  EXPECT_FALSE(ParseOptions({"--ads-game-id="}, o, error));
}

TEST(AdsOptionsTest, TheFlagWinsOverTheStoredSettingWhichWinsOverTheBuild) {
  TempDir dir;
  // Each call runs the program for one headless frame and returns the identifier left in the
  // static field; the calls share one data directory, so what one stores the next can find.
  auto run = [&](std::vector<std::string> settings, std::string flag, std::string mode) {
    Options o;
    o.dataDir = dir.Path();
    o.headless = true;
    o.frames = 1;
    o.logLevel = engine::LogLevel::None;
    o.setSettings = std::move(settings);
    o.adsGameId = std::move(flag);
    o.ads = std::move(mode);
    EXPECT_EQ(app::Run(o), 0);
    return AdNetworkManager::deploymentGameId;
  };
  EXPECT_EQ(run({}, "", "on"), "maze-escape-local");
  EXPECT_EQ(run({"ads-game-id=from-settings"}, "", "on"), "from-settings");
  // The flag has to win even after the run before was given from-settings.
  EXPECT_EQ(run({}, "from-flag", "off"), "from-flag");
  EXPECT_EQ(AdvertisingService::Configuration().mode, AdvertisingService::Mode::Off);
  // Both settings are process-wide, so they are put back for the tests that follow.
  AdvertisingService::Configure({});
  AdNetworkManager::deploymentGameId.clear();
}
