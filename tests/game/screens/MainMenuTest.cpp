// The main menu with the real scenes: loading a level in the background,
// the rewarded advertisement on every third reload, the restart's
// interstitial, leaving a level for the menu, and one leaderboard service
// for the whole run.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/screens/MenuScene.hpp"
#include "engine/storage/Settings.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/MainMenu.hpp"
#include "game/services/AdCard.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/UIButton.hpp"
#include "support/LaidOutLevel.hpp"

namespace {

class MainMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::Clear();
    AdNetworkManager::deploymentGameId = "test-game";
    Ads(AdvertisingService::Mode::On);
    AdCheatDetection::reloadCount = 0;
    static const char* kGenerated = R"({"components": {"GameManager": {"CreateLevel": true}, "Maze": {"size": [4, 4]}, "ItemManager": {"maxCabineCount": 5}}})";
    LevelData generated = ParseLevel(kGenerated, "generated.json");
    RegisterLevelScenes(generated, ParseLevel(kThreeRoomsOneLife, "laid-out.json"));
    RegisterMenuScene(generated);
    scenes().LoadSceneNow(kMainMenuIndex);
    // The menu keeps the level chosen last.
    Press("Grown Button");
  }
  void TearDown() override {
    engine::SceneManager::ClearRegistry();
    AdvertisingService::Configure({});
    AdNetworkManager::deploymentGameId.clear();
    AdCheatDetection::reloadCount = 0;
    GameManager::mazeSeedOverride.reset();
    engine::Time::SetTimeScale(1);
  }
  void Ads(AdvertisingService::Mode mode) {
    AdvertisingService::Config c;
    c.mode = mode;
    AdvertisingService::Configure(c);
  }
  engine::SceneManager& scenes() { return world.GetSystem<engine::SceneManager>(); }
  MainMenu& Menu() { return *world.FindObjectOfType<MainMenu>(); }
  AdCard& Card() { return *world.FindObjectOfType<AdCard>(); }
  void Seconds(double s) { world.RunFrames(static_cast<int64_t>(s * 60) + 1); }
  // A key pressed for a frame and let go for a frame.
  void Tap(engine::Key k) {
    auto& input = world.GetSystem<engine::InputSystem>();
    input.QueueKey(k, true);
    world.Step();
    input.QueueKey(k, false);
    world.Step();
  }
  // Waits through the rewarded card and presses Continue.
  void WatchCard() {
    Seconds(Card().SecondsLeft() + 0.1);
    Card().Close();
    world.Step();
  }
  static int Lines(const std::string& fragment) {
    int n = 0;
    for (const auto& e : engine::Log::Entries()) n += e.text.find(fragment) != std::string::npos;
    return n;
  }
  UIButton& Button(const char* name) {
    engine::SceneObject* o = world.FindByName(name, true);
    EXPECT_NE(o, nullptr) << name;
    return *o->GetComponent<UIButton>();
  }
  void Press(const char* name) {
    UIButton& b = Button(name);
    b.OnPointerDown({});
    b.OnPointerUp({});
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
};

TEST_F(MainMenuTest, TheDifficultyIsChosenOnTheMenuStoredAndPlayedByTheNextLevel) {
  engine::Settings::DeleteAll();
  SetRunDifficulty(std::nullopt);
  scenes().LoadSceneNow(kMainMenuIndex);
  world.Step();
  // A finger on a quarter of the row, which puts the keys on the row: there
  // the arrows step the difficulty and leave the level alone; Enter steps
  // it on.
  Press("Hard Button");
  EXPECT_EQ(engine::Settings::GetString(kDifficultyKey), "hard");
  Tap(engine::Key::Left);   // normal
  Tap(engine::Key::Left);   // easy
  Tap(engine::Key::Enter);  // normal
  Tap(engine::Key::Left);   // easy
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Easy);
  EXPECT_EQ(engine::Settings::GetString(kDifficultyKey), "easy");
  Tap(engine::Key::Up);
  Tap(engine::Key::Up);  // Play
  Tap(engine::Key::Enter);
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_EQ(scenes().ActiveSceneIndex(), kGeneratedLevelIndex) << "the arrows on the difficulty row kept the level";
  EXPECT_EQ(GameManager::instance->difficulty, Difficulty::Easy);
  // The menu shows the stored choice when it opens again.
  scenes().LoadSceneNow(kMainMenuIndex);
  world.Step();
  EXPECT_EQ(uikit::FaceOf(Button("Easy Button")).color, uikit::kFaceLit);
  EXPECT_EQ(uikit::FaceOf(Button("Hard Button")).color, uikit::kFace);
  engine::Settings::DeleteAll();
}

}  // namespace

TEST_F(MainMenuTest, TheRewardedAdvertisementPacesEveryThirdReload) {
  struct Case {
    int reloads;
    AdvertisingService::Mode ads;
    bool shown;
    int after;  // the count once Play was pressed
  } cases[] = {
      {0, AdvertisingService::Mode::On, false, 0},
      {2, AdvertisingService::Mode::On, false, 2},
      {3, AdvertisingService::Mode::Off, false, 3},  // nothing ready: the level loads at once
      {6, AdvertisingService::Mode::On, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reloads);
    Ads(c.ads);
    scenes().LoadSceneNow(kMainMenuIndex);
    Press("Grown Button");
    Seconds(2);
    AdCheatDetection::reloadCount = c.reloads;
    engine::Log::Clear();
    Press("Play Button");
    EXPECT_EQ(AdCheatDetection::reloadCount, c.after);
    EXPECT_TRUE(Menu().loadingScreen->ActiveSelf());
    EXPECT_EQ(Card().IsShowing(), c.shown);
    EXPECT_EQ(Menu().Loading() == nullptr, c.shown);
    if (c.shown) {
      world.Step();
      EXPECT_EQ(Lines("OnShowStart Rewarded_Android"), 1);
      Seconds(3);
      EXPECT_EQ(scenes().ActiveSceneIndex(), kMainMenuIndex);  // watched to the end first
      WatchCard();
      EXPECT_EQ(Lines("OnShowComplete COMPLETED Rewarded_Android"), 1);
    }
    world.RunFrames(engine::SceneManager::kBackgroundFrames + 1);
    EXPECT_EQ(scenes().ActiveSceneIndex(), kGeneratedLevelIndex);
  }
}

TEST_F(MainMenuTest, ThreeRestartsThenPlayShowTheRewardedAdvertisementOnce) {
  Press("House Button");
  Press("Play Button");
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_EQ(scenes().ActiveSceneIndex(), kLaidOutLevelIndex);
  for (int i = 0; i < 3; ++i) {
    Seconds(2);  // the interstitial is ready
    ASSERT_TRUE(AdNetworkManager::instance->IsInterstitialReady());
    GameManager::instance->PauseGame();
    Press("Restart Button");
    world.Step();
    // The level stays until the interstitial is closed.
    ASSERT_TRUE(Card().IsShowing()) << i;
    EXPECT_TRUE(GameManager::instance != nullptr);
    WatchCard();
    world.Step();
    EXPECT_FALSE(Card().IsShowing());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);  // a fresh level
  }
  EXPECT_EQ(AdCheatDetection::reloadCount, 3);
  EXPECT_EQ(Lines("OnShowComplete COMPLETED Interstitial_Android"), 3);
  EXPECT_EQ(scenes().LoadCount(), 5);  // menu, level, three reloads

  GameManager::instance->MainMenu();
  world.Step();
  ASSERT_EQ(scenes().ActiveSceneIndex(), kMainMenuIndex);
  Seconds(2);
  Press("Play Button");
  world.Step();
  WatchCard();
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 1);
  EXPECT_EQ(scenes().ActiveSceneIndex(), kLaidOutLevelIndex);
  EXPECT_EQ(Lines("OnShowStart Rewarded_Android"), 1);
  EXPECT_EQ(Lines("OnShowComplete COMPLETED Rewarded_Android"), 1);
  EXPECT_EQ(AdCheatDetection::reloadCount, 0);
}

TEST_F(MainMenuTest, WithAdsOffARestartReloadsAtOnce) {
  Ads(AdvertisingService::Mode::Off);
  Press("House Button");
  Press("Play Button");
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  Seconds(3);
  const int loads = scenes().LoadCount();
  GameManager::instance->IncrementReloads();
  GameManager::instance->RestartGame();
  world.Step();
  EXPECT_EQ(scenes().LoadCount(), loads + 1);
  EXPECT_FALSE(Card().IsShowing());
}

TEST_F(MainMenuTest, LeavingALevelHidesTheBannerAndLoadsTheMenu) {
  Seconds(2);
  AdvertisingService& service = world.GetSystem<AdvertisingService>();
  ASSERT_TRUE(service.IsBannerShown());  // the menu shows it once the service is up
  Press("Play Button");
  EXPECT_FALSE(service.IsBannerShown());
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_EQ(scenes().ActiveSceneIndex(), kGeneratedLevelIndex);
  AdNetworkManager::instance->ShowBannerAd();
  ASSERT_TRUE(service.IsBannerShown());
  GameManager::instance->MainMenu();
  EXPECT_FALSE(service.IsBannerShown());
  world.Step();
  EXPECT_EQ(scenes().ActiveSceneIndex(), kMainMenuIndex);
  // Back on the menu, the banner is shown again.
  world.Step();
  EXPECT_TRUE(service.IsBannerShown());
}

TEST_F(MainMenuTest, OneLeaderboardServiceSurvivesEveryMenuLoad) {
  world.Step();
  LeaderboardService* first = LeaderboardService::instance;
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 2; ++i) {
    scenes().LoadSceneNow(kMainMenuIndex);
    world.RunFrames(2);
  }
  EXPECT_EQ(LeaderboardService::instance, first);
  EXPECT_EQ(world.FindObjectsOfType<LeaderboardService>(true).size(), 1u);
}

TEST_F(MainMenuTest, TheSeedFieldChoosesTheMazeOrLeavesItToChance) {
  world.Step();
  Press("Seed Field");
  EXPECT_TRUE(world.FindByName("Seed Pad", true)->ActiveSelf());
  for (const char* k : {"Key 4", "Key 2", "Key \u00B1"}) Press(k);
  Press("Done Key");
  Press("Play Button");
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_EQ(GameManager::instance->randomSeed, -42);

  GameManager::instance->MainMenu();
  world.Step();
  Press("Seed Field");
  Press("Clear Key");
  Press("Play Button");
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  EXPECT_FALSE(GameManager::mazeSeedOverride.has_value());
}

TEST_F(MainMenuTest, TheKeysChooseTheLevelTypeTheSeedAndPressPlay) {
  world.Step();
  Tap(engine::Key::Right);  // the house
  Tap(engine::Key::Left);   // back to the grown maze
  for (engine::Key k : {engine::Key::Num7, engine::Key::Num0, engine::Key::Num1, engine::Key::Backspace,
                        engine::Key::Num9}) {
    Tap(k);
  }
  Tap(engine::Key::Down);
  Tap(engine::Key::Up);  // back on Play
  Tap(engine::Key::Enter);
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_EQ(scenes().ActiveSceneIndex(), kGeneratedLevelIndex);
  EXPECT_EQ(GameManager::instance->randomSeed, 709);
}

// The restart's card stays up until its countdown has run, whatever is
// pressed: Escape twice (the pause's own key), Enter, a tap on the card or
// where its Close button will be; then Escape closes it and the level
// starts again.
TEST_F(MainMenuTest, TheRestartCardClosesOnlyOnceItsCountdownAllows) {
  Press("House Button");
  Press("Play Button");
  world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
  ASSERT_EQ(scenes().ActiveSceneIndex(), kLaidOutLevelIndex);
  Seconds(2);
  ASSERT_TRUE(AdNetworkManager::instance->IsInterstitialReady());
  Tap(engine::Key::Escape);
  ASSERT_TRUE(GameManager::instance->IsPaused());
  Tap(engine::Key::Down);  // Settings
  Tap(engine::Key::Down);
  Tap(engine::Key::Enter);  // Restart
  ASSERT_TRUE(Card().IsShowing());
  const int loads = scenes().LoadCount();
  Seconds(1.2);
  ASSERT_EQ(Card().countdown->text, "Close in 4");
  Tap(engine::Key::Escape);
  Tap(engine::Key::Escape);
  Tap(engine::Key::Enter);
  Press("Close Button");
  Card().Clicked();
  world.Step();
  EXPECT_TRUE(Card().IsShowing());
  EXPECT_EQ(Lines("OnShowComplete"), 0);
  EXPECT_EQ(scenes().LoadCount(), loads);
  EXPECT_TRUE(GameManager::instance->IsPaused());

  Seconds(Card().SecondsLeft() + 0.1);
  Tap(engine::Key::Escape);
  world.Step();
  EXPECT_EQ(Lines("OnShowComplete COMPLETED Interstitial_Android"), 1);
  EXPECT_EQ(scenes().LoadCount(), loads + 1);
}

// The "You escaped" screen leads somewhere: Play again (through the
// restart's card when one is ready) and Main menu, by a finger, by the
// keys, and Escape back to the menu; the leaderboard opens over it and
// Escape closes that first.
TEST_F(MainMenuTest, TheEscapedScreenPlaysAgainOrGoesToTheMenu) {
  enum class Way { FingerOnMainMenu, KeysToMainMenu, PadToMainMenu, EscapeKey, EnterPlaysAgain, FingerPlaysAgainAdsOff };
  struct Case {
    const char* name;
    Way way;
    int scene;  // where it leads
  };
  const Case cases[] = {
      {"a finger on Main menu", Way::FingerOnMainMenu, kMainMenuIndex},
      {"Right twice, Enter", Way::KeysToMainMenu, kMainMenuIndex},
      {"the pad's right twice, A", Way::PadToMainMenu, kMainMenuIndex},
      {"Escape", Way::EscapeKey, kMainMenuIndex},
      {"Enter on Play again, through the card", Way::EnterPlaysAgain, kLaidOutLevelIndex},
      {"a finger on Play again, no card", Way::FingerPlaysAgainAdsOff, kLaidOutLevelIndex},
  };
  auto& input = world.GetSystem<engine::InputSystem>();
  input.SetScreenSize({1920, 1080});
  auto centre = [&](const char* name) {
    const auto c = engine::RectTransform::Of(Button(name).sceneObject()).WorldCorners();
    return engine::Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
  };
  auto finger = [&](const char* name) {
    input.QueuePress(centre(name));
    world.Step();
    input.QueueRelease(centre(name));
    world.Step();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ads(c.way == Way::FingerPlaysAgainAdsOff ? AdvertisingService::Mode::Off : AdvertisingService::Mode::On);
    scenes().LoadSceneNow(kMainMenuIndex);
    Press("House Button");
    Press("Play Button");
    world.RunFrames(engine::SceneManager::kBackgroundFrames + 2);
    ASSERT_EQ(scenes().ActiveSceneIndex(), kLaidOutLevelIndex);
    Seconds(2);
    GameManager::instance->EndGame();
    world.Step();
    ASSERT_TRUE(GameManager::instance->endGameScreen->ActiveSelf());
    const int loads = scenes().LoadCount();
    const int reloads = AdCheatDetection::reloadCount;

    // The leaderboard opens over the screen and Escape closes only it.
    Tap(engine::Key::Right);
    Tap(engine::Key::Enter);
    engine::SceneObject* board = world.FindByName("Leaderboard", true);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(board->ActiveSelf());
    Tap(engine::Key::Escape);
    EXPECT_FALSE(board->ActiveSelf());
    EXPECT_EQ(scenes().LoadCount(), loads);
    Tap(engine::Key::Left);  // back on Play again

    switch (c.way) {
      case Way::FingerOnMainMenu: finger("Back To Menu Button"); break;
      case Way::KeysToMainMenu:
        Tap(engine::Key::Right);
        Tap(engine::Key::Right);
        Tap(engine::Key::Enter);
        break;
      case Way::PadToMainMenu:
        for (engine::PadButton b : {engine::PadButton::DpadRight, engine::PadButton::DpadRight, engine::PadButton::A}) {
          input.QueuePadButton(b, true);
          world.Step();
          input.QueuePadButton(b, false);
          world.Step();
        }
        break;
      case Way::EscapeKey: Tap(engine::Key::Escape); break;
      case Way::EnterPlaysAgain:
        Tap(engine::Key::Enter);
        ASSERT_TRUE(Card().IsShowing());
        EXPECT_EQ(scenes().LoadCount(), loads);
        Seconds(Card().SecondsLeft() + 0.1);
        Tap(engine::Key::Enter);
        break;
      case Way::FingerPlaysAgainAdsOff: finger("Play Again Button"); break;
    }
    world.Step();
    EXPECT_EQ(scenes().LoadCount(), loads + 1);
    EXPECT_EQ(scenes().ActiveSceneIndex(), c.scene);
    EXPECT_EQ(AdCheatDetection::reloadCount, reloads + (c.scene == kLaidOutLevelIndex ? 1 : 0));
  }
}

// A button's label that does not fit spills over its box's edges, so every
// label on the menu's buttons keeps inside its box for either level choice:
// no line wider than the box, no more lines than its height holds, and no
// line broken where the label has no break of its own.
TEST_F(MainMenuTest, EveryButtonLabelKeepsInsideItsBoxForEitherLevel) {
  for (const char* level : {"Grown Button", "House Button"}) {
    Press(level);
    world.Step();
    for (engine::Text* t : world.FindObjectsOfType<engine::Text>()) {
      if (t->text.empty() || !t->sceneObject().GetComponentInParent<UIButton>()) continue;
      const engine::TextLayout layout = t->Layout();
      const engine::Rect box = t->rectTransform()->rect();
      const auto breaks = static_cast<std::size_t>(std::count(t->text.begin(), t->text.end(), '\n'));
      EXPECT_EQ(layout.lineWidths.size(), breaks + 1) << level << ": \"" << t->text << "\" wraps";
      EXPECT_LE(layout.width, box.width) << level << ": \"" << t->text << "\" is wider than its box";
      EXPECT_LE(layout.height, box.height) << level << ": \"" << t->text << "\" is taller than its box";
    }
  }
}

// The leaderboard stands over the menu: a press beside it on a menu button
// must not reach that button.
TEST_F(MainMenuTest, TheOpenLeaderboardKeepsPressesFromTheMenuBesideIt) {
  world.GetSystem<engine::InputSystem>().SetScreenSize({1920, 1080});
  world.Step();
  // The settings button's centre: the menu's column left of the middle.
  const engine::Vec2 settingsAt{960 - 650, 540 - 305};
  auto& ui = world.GetSystem<engine::UISystem>();
  auto buttonAt = [&](engine::Vec2 p) -> UIButton* {
    engine::RaycastHit hit = ui.Raycast(p);
    return hit ? hit.graphic->sceneObject().GetComponentInParent<UIButton>() : nullptr;
  };
  UIButton* before = buttonAt(settingsAt);
  ASSERT_NE(before, nullptr);
  ASSERT_EQ(before->sceneObject().Name(), "Settings Button");
  Press("Leaderboard Button");
  world.Step();
  ASSERT_TRUE(world.FindByName("Leaderboard", true)->ActiveInHierarchy());
  EXPECT_NE(buttonAt(settingsAt), before);
}

// On a touch screen the menu tells no keys, until a keyboard is used there.
TEST_F(MainMenuTest, TheRowOfKeysHidesOnATouchScreenUntilAKeyIsPressed) {
  auto& input = world.GetSystem<engine::InputSystem>();
  engine::SceneObject* row = world.FindByName("Keys", true);
  ASSERT_NE(row, nullptr);
  engine::Text& keys = *row->GetComponent<engine::Text>();
  world.Step();
  EXPECT_TRUE(keys.enabled()) << "a screen without fingers";
  input.SetTouchScreen(true);
  world.Step();
  EXPECT_FALSE(keys.enabled());
  input.QueueKey(engine::Key::Down, true);
  world.Step();
  EXPECT_TRUE(keys.enabled());
}

TEST_F(MainMenuTest, TheSettingsPanelsDifficultyShowsOnTheMenuRowOnceItCloses) {
  engine::Settings::DeleteAll();
  SetRunDifficulty(std::nullopt);
  scenes().LoadSceneNow(kMainMenuIndex);
  world.Step();
  ASSERT_EQ(uikit::FaceOf(Button("Normal Button")).color, uikit::kFaceLit);
  SettingsPanel& panel = *world.FindObjectOfType<SettingsPanel>(true);
  panel.Open();
  world.Step();
  panel.Step(SettingsPanel::Difficulty, -1);  // easy
  panel.Close();
  world.RunFrames(2);
  EXPECT_EQ(CurrentDifficulty(), Difficulty::Easy);
  EXPECT_EQ(uikit::FaceOf(Button("Easy Button")).color, uikit::kFaceLit);
  EXPECT_EQ(uikit::FaceOf(Button("Normal Button")).color, uikit::kFace);
  engine::Settings::DeleteAll();
}
