// The advertising manager over our own service: initialization, the ready
// flags through loads, failed loads and shows, the cards and the banner,
// each answer with its log line.
#include <gtest/gtest.h>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/screens/ServiceContent.hpp"
#include "game/services/AdCard.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/ui/UIButton.hpp"

namespace {

// Runs the advertising manager in a small world holding a canvas, the banner strip and the card,
// and judges it by its ready flags, its events, the card's state and the log. A test first sets
// the mode or game identifier it needs, then calls Build, then steps frames, since initialization,
// loads and the countdown all take time. The mode, the game identifier, the log and the time scale
// are reached through statics, so SetUp and TearDown set them back around each test.
class AdNetworkManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    Mode(AdvertisingService::Mode::On);
    AdNetworkManager::deploymentGameId = "test-game";
  }
  // A failed ASSERT leaves a test early, perhaps with time almost stopped, so the scale is
  // restored here and not only at the end of the test that changes it.
  void TearDown() override {
    engine::Time::SetTimeScale(1);
    AdvertisingService::Configure({});
    AdNetworkManager::deploymentGameId.clear();
  }
  void Mode(AdvertisingService::Mode mode) {
    AdvertisingService::Config c;
    c.mode = mode;
    AdvertisingService::Configure(c);
  }
  // Also fills `card`, which stays null until this has run. A test that wants another mode or no
  // game identifier from the start changes it before this call.
  AdNetworkManager& Build() {
    engine::World::BuildScope build(world);
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    BuildBannerStrip(world, canvas.transform());
    return BuildAdvertising(world, canvas.transform(), &card);
  }
  // The cast drops any fraction of a frame and the added frame makes up for it: Seconds(2) runs
  // 121 frames.
  void Seconds(double s) { world.RunFrames(static_cast<int64_t>(s * 60) + 1); }
  // Counts log entries, not occurrences: an entry holding the fragment twice adds one.
  static int Lines(const std::string& fragment) {
    int n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  AdCard* card = nullptr;
};

}  // namespace

TEST_F(AdNetworkManagerTest, InitializesThenLoadsBothPlacementsAfterASecond) {
  AdNetworkManager& ads = Build();
  world.Step();
  EXPECT_TRUE(engine::Log::Contains("LinuxPlayer supported by Advertisement"));
  EXPECT_FALSE(ads.IsInterstitialReady());
  Seconds(0.3);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_TRUE(engine::Log::Contains("Init Success"));
  // The loads wait a second of game time after the service is up.
  Seconds(0.9);
  // About 1.2 seconds have run and neither placement is ready; after 0.7 more both are. This is
  // why the other tests wait Seconds(2) before they expect a ready advertisement.
  EXPECT_FALSE(ads.IsReady(AdNetworkManager::INTERSTITAL_ID));
  EXPECT_FALSE(ads.IsReady(AdNetworkManager::REWARDED_ID));
  Seconds(0.7);
  EXPECT_TRUE(ads.IsReady(AdNetworkManager::INTERSTITAL_ID));
  EXPECT_TRUE(ads.IsReady(AdNetworkManager::REWARDED_ID));
  EXPECT_FALSE(ads.IsReady(AdNetworkManager::BANNER_ID));
  EXPECT_EQ(Lines("Load Success: Interstitial_Android"), 1);
  EXPECT_EQ(Lines("Load Success: Rewarded_Android"), 1);
}

TEST_F(AdNetworkManagerTest, ALoadThatFailsAfterASuccessClearsTheFlag) {
  AdNetworkManager& ads = Build();
  Seconds(2);
  ASSERT_TRUE(ads.IsInterstitialReady());
  ASSERT_TRUE(ads.IsRewardedReady());
  // Switched off while the service is running, with both flags already set: the next load is the
  // first to meet the new mode.
  Mode(AdvertisingService::Mode::Off);
  ads.LoadInterstitalAd();
  Seconds(1);
  EXPECT_FALSE(ads.IsInterstitialReady());
  // Each placement has its own flag, so the interstitial's failed load leaves this one set until
  // the rewarded load fails too.
  EXPECT_TRUE(ads.IsRewardedReady());
  EXPECT_TRUE(engine::Log::Contains("Load Failed: [NO_FILL:Interstitial_Android] advertisements are switched off"));
  ads.LoadRewardedAd();
  Seconds(1);
  EXPECT_FALSE(ads.IsRewardedReady());
}

TEST_F(AdNetworkManagerTest, AdsOffFailsEveryLoadAndNothingIsEverReady) {
  Mode(AdvertisingService::Mode::Off);
  AdNetworkManager& ads = Build();
  Seconds(3);
  EXPECT_TRUE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(ads.IsRewardedReady());
  // One failure for each of the two placements, and no repeated attempt within the three seconds.
  EXPECT_EQ(Lines("Load Failed: [NO_FILL:"), 2);
  ads.LoadBannerAd();
  Seconds(1);
  EXPECT_TRUE(engine::Log::Contains("Banner Error: advertisements are switched off"));
  EXPECT_FALSE(world.GetSystem<AdvertisingService>().IsBannerShown());
}

TEST_F(AdNetworkManagerTest, WithoutAGameIdInitializationFailsAndNothingLoads) {
  AdNetworkManager::deploymentGameId.clear();
  AdNetworkManager& ads = Build();
  Seconds(3);
  EXPECT_FALSE(ads.IsInitialized());
  EXPECT_TRUE(engine::Log::Contains("Init Failed: [INVALID_ARGUMENT]: no game identifier is set"));
  EXPECT_FALSE(ads.IsInterstitialReady());
  // The bare word matches both "Load Success" and "Load Failed", so neither outcome may have been
  // logged.
  EXPECT_FALSE(engine::Log::Contains("Load"));
}

TEST_F(AdNetworkManagerTest, AnInterstitialClosesAfterItsCountdownAndStaysReady) {
  AdNetworkManager& ads = Build();
  int started = 0, completed = 0;
  ads.OnInterstitialStart.AddListener([&] { ++started; });
  ads.OnInterstitialComplete.AddListener([&] { ++completed; });
  Seconds(2);
  ads.ShowInterstitialAd();
  world.Step();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(engine::Log::Contains("OnShowStart Interstitial_Android"));
  ASSERT_TRUE(card->IsShowing());
  EXPECT_TRUE(ads.IsInterstitialReady());
  card->Close();  // too early: the countdown runs
  // Stops just short of the countdown's end, showing that the early Close was ignored and not
  // merely delayed; the 1.1 seconds below carry it past the end.
  Seconds(card->interstitialSeconds - 1);
  EXPECT_TRUE(card->IsShowing());
  Seconds(1.1);
  card->Clicked();
  card->Close();
  world.Step();
  EXPECT_FALSE(card->IsShowing());
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(engine::Log::Contains("OnShowClick Interstitial_Android"));
  EXPECT_TRUE(engine::Log::Contains("OnShowComplete COMPLETED Interstitial_Android"));
  EXPECT_TRUE(ads.IsInterstitialReady());
}

// The card opens from the pause screen (Restart) as well as in play: its
// countdown and its close button run on real time, so half a second after
// the countdown a finger finds the button at full size and closes the card.
TEST_F(AdNetworkManagerTest, TheCloseButtonIsFullSizeAndPressableHalfASecondAfterTheCountdownPausedOrNot) {
  AdNetworkManager& ads = Build();
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  input.SetScreenSize({1920, 1080});
  // The loads wait on game time, so they must finish before the loop slows the clock.
  Seconds(2);
  int completed = 0;
  ads.OnInterstitialComplete.AddListener([&] { ++completed; });
  // The first scale stands for the pause: 30 frames then advance game time by only 0.00005
  // seconds, so a countdown or button animation running on game time would not finish.
  for (float scale : {0.0001f, 1.0f}) {
    SCOPED_TRACE(scale);
    engine::Time::SetTimeScale(scale);
    ads.ShowInterstitialAd();
    world.Step();
    ASSERT_TRUE(card->IsShowing());
    EXPECT_EQ(card->closeButton->transform().LocalScale().x, 0) << "shown through the countdown";
    Seconds(card->interstitialSeconds);
    ASSERT_EQ(card->SecondsLeft(), 0);
    world.RunFrames(30);  // half a second of real time
    const UIButton& close = *card->closeButton;
    EXPECT_FALSE(close.hidden);
    EXPECT_FLOAT_EQ(close.transform().LocalScale().x, 1.0f);
    const auto corners = engine::RectTransform::Of(close.sceneObject()).WorldCorners();
    // Corners 0 and 2 lie diagonally opposite, so their average is the button's centre.
    const engine::Vec2 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
    EXPECT_GT(corners[2].x - corners[0].x, 400);  // its 440 units, not a dot
    input.QueuePress(centre);
    world.Step();
    input.QueueRelease(centre);
    world.Step();
    EXPECT_FALSE(card->IsShowing());
  }
  EXPECT_EQ(completed, 2);
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
}

TEST_F(AdNetworkManagerTest, ShowingWhatHasNotLoadedFailsWithALogLineOnly) {
  AdNetworkManager& ads = Build();
  int started = 0;
  ads.OnRewardedStart.AddListener([&] { ++started; });
  // No frame has run since Build, so the service cannot have come up yet.
  ads.ShowRewardedAd();  // not initialized yet
  world.Step();
  // Long enough for initialization, but short of the one second the loads wait, which separates
  // NOT_READY from NOT_INITIALIZED.
  Seconds(0.5);
  ads.ShowRewardedAd();  // initialized, not loaded
  world.Step();
  EXPECT_EQ(started, 0);
  EXPECT_FALSE(card->IsShowing());
  EXPECT_TRUE(engine::Log::Contains("OnShowFailure NOT_INITIALIZED"));
  EXPECT_TRUE(engine::Log::Contains("OnShowFailure NOT_READY"));
}

TEST_F(AdNetworkManagerTest, TheBannerShowsInTheCentreAndHidesWithoutUnloading) {
  Mode(AdvertisingService::Mode::Test);
  AdNetworkManager& ads = Build();
  Seconds(2);
  ads.LoadBannerAd();
  Seconds(1);
  AdvertisingService& service = world.GetSystem<AdvertisingService>();
  EXPECT_TRUE(engine::Log::Contains("Banner loaded"));
  EXPECT_TRUE(service.IsBannerShown());
  EXPECT_EQ(service.GetBannerPosition(), BannerPosition::CENTER);
  auto* strip = world.FindByName("Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_TRUE(strip->ActiveSelf());
  EXPECT_TRUE(world.FindByName("Test Badge", true)->ActiveSelf());
  ads.HideBanner();
  world.Step();
  EXPECT_FALSE(strip->ActiveSelf());
  EXPECT_TRUE(service.IsBannerLoaded());
  // Without clearing, the first load's "Banner loaded" line would still be found and the last
  // check would fail.
  engine::Log::Clear();
  ads.LoadBannerAd();  // loaded already: shown at once
  EXPECT_TRUE(service.IsBannerShown());
  EXPECT_FALSE(engine::Log::Contains("Banner loaded"));
}
