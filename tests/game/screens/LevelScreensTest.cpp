// The level's screens played through the real input path: pausing with
// Escape, the HUD's button or a finger on the panel, choosing with the
// arrows and pressing with Enter, the greyed picture coming back, the
// player's buttons and pop-ups waiting hidden, and what a catch shows.
#include <gtest/gtest.h>

#include <string>

#include "support/LaidOutLevel.hpp"

#include "engine/scenes/SceneManager.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/level/LevelFile.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"
#include "game/ui/UIImage.hpp"

namespace {

using engine::Key;
using engine::Vec2;

// Screen points (origin bottom-left) at the 1280 x 720 headless size.
const Vec2 kResume{640, 460};
const Vec2 kPauseButton{1280 - 100 * 2.0f / 3, 720 - 100 * 2.0f / 3};

class LevelScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kThreeRoomsOneLife, 5);
    Steps(3);
    gm = GameManager::instance;
    ASSERT_NE(gm, nullptr);
  }
  void TearDown() override {
    engine::SceneManager::ClearRegistry();
    engine::Time::SetTimeScale(1);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Tap(Key k) {
    input.QueueKey(k, true);
    Steps(1);
    input.QueueKey(k, false);
    Steps(1);
  }
  void Touch(Vec2 p) {
    input.QueuePress(p);
    Steps(1);
    input.QueueRelease(p);
    Steps(1);
  }
  float Saturation() const {
    return PostProcessing::instance->postProcessVolume->profile->colorGrading.saturation;
  }
  std::string TextUnder(engine::SceneObject& root, const char* name) {
    for (engine::Text* t : root.GetComponentsInChildren<engine::Text>(true))
      if (t->name() == name) return t->text;
    return "<no " + std::string(name) + ">";
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  GameManager* gm = nullptr;
};

}  // namespace

TEST_F(LevelScreensTest, EscapePausesAGreyedLevelAndResumesItInColour) {
  const float colour = Saturation();
  Tap(Key::Escape);
  EXPECT_TRUE(gm->IsPaused());
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0001f);
  EXPECT_TRUE(gm->pauseScreen->ActiveInHierarchy());
  Steps(20);  // a third of a second of real time
  EXPECT_FLOAT_EQ(Saturation(), -100);
  Tap(Key::Escape);
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FALSE(gm->pauseScreen->ActiveSelf());
  Steps(20);
  EXPECT_FLOAT_EQ(Saturation(), colour);
}

TEST_F(LevelScreensTest, TheHudButtonPausesAndAFingerOnResumeGoesOn) {
  Touch(kPauseButton);
  ASSERT_TRUE(gm->IsPaused());
  // The HUD's pause button lies under the pause screen's dim now.
  Touch(kPauseButton);
  EXPECT_TRUE(gm->IsPaused());
  Touch(kResume);
  EXPECT_FALSE(gm->IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
  // And the game runs on: the player walks.
  const engine::Vec3 before = PlayerMovement::instance->Position();
  input.QueueKey(Key::Up, true);
  Steps(20);
  input.QueueKey(Key::Up, false);
  EXPECT_GT(engine::math::Distance(PlayerMovement::instance->Position(), before), 0.1f);
}

TEST_F(LevelScreensTest, ArrowsChooseAndEnterPresses) {
  Tap(Key::Escape);
  // Down three times: Main menu. There is none yet, so the level stays as it was.
  const int loads = world.GetSystem<engine::SceneManager>().LoadCount();
  engine::Log::Clear();
  Tap(Key::Down);
  Tap(Key::Down);
  Tap(Key::Down);
  Tap(Key::Enter);
  EXPECT_TRUE(engine::Log::Contains("no main menu", engine::LogLevel::Warning));
  EXPECT_TRUE(gm->IsPaused());
  EXPECT_FALSE(gm->fadeIn->ActiveSelf()) << "no fade to black";
  Steps(2);
  // Counted, not compared by address: a new scene's manager may land where
  // the old one was freed.
  EXPECT_EQ(world.GetSystem<engine::SceneManager>().LoadCount(), loads) << "no scene load";
  // Up four times from Main menu: Resume, then round to Quit; Down: Resume.
  Tap(Key::Up);
  Tap(Key::Up);
  Tap(Key::Up);
  Tap(Key::Up);
  Tap(Key::Down);
  input.QueueKey(Key::Enter, true);
  Steps(1);
  EXPECT_TRUE(gm->IsPaused()) << "a press acts on its release, like a finger";
  input.QueueKey(Key::Enter, false);
  Steps(1);
  EXPECT_FALSE(gm->IsPaused());
}

TEST_F(LevelScreensTest, RestartReloadsTheLevelAndCountsTheReload) {
  const int32_t reloads = AdCheatDetection::reloadCount;
  const engine::Ref<GameManager> old(*gm);
  Tap(Key::Escape);
  Tap(Key::Down);
  Tap(Key::Down);
  Tap(Key::Enter);
  Steps(2);
  EXPECT_EQ(AdCheatDetection::reloadCount, reloads + 1);
  ASSERT_NE(GameManager::instance, nullptr);
  EXPECT_TRUE(old.IsEmpty()) << "a fresh level";
  EXPECT_FALSE(GameManager::instance->IsPaused());
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(LevelScreensTest, ThePlayersButtonsAndThePopUpsWaitHidden) {
  PlayerMovement& p = *PlayerMovement::instance;
  ASSERT_TRUE(p.interactButton && p.lookButton && p.progress);
  for (UIButton* b : {p.interactButton.Get(), p.lookButton.Get()}) {
    EXPECT_TRUE(b->hidden);
    EXPECT_EQ(b->transform().LocalScale().x, 0.0f);
  }
  // An interactable shows the interact button; it lands in the right half
  // and can then be held by a finger.
  p.interactButton->Draw(true, 0.2f);
  Steps(20);
  const engine::Vec3 at = p.interactButton->transform().Position();
  EXPECT_GT(at.x, 640);
  input.QueuePress({at.x, at.y});
  Steps(1);
  EXPECT_TRUE(p.interactButton->IsPressed);
  input.QueueRelease({at.x, at.y});
  Steps(1);
  EXPECT_FALSE(p.interactButton->IsPressed);

  for (const char* name : {"Candy Pop-up", "Empty Pop-up"}) {
    engine::SceneObject* popup = world.FindByName(name);
    ASSERT_NE(popup, nullptr) << name;
    EXPECT_EQ(popup->transform().LocalScale().x, 0.0f) << name;
  }
}

TEST_F(LevelScreensTest, ACatchShowsTheFaceWithTheLivesLeftAndEscapeDoesNotPause) {
  RipperAI::instance->CatchPlayer();
  Steps(2);
  engine::SceneObject& scare = *gm->jumpScare;
  ASSERT_TRUE(scare.ActiveInHierarchy());
  EXPECT_EQ(TextUnder(scare, "Title"), "CAUGHT");
  EXPECT_EQ(TextUnder(scare, "Lives Left"), "1 life left");
  Tap(Key::Escape);
  EXPECT_FALSE(gm->IsPaused()) << "no pause over a scare";
  Steps(140);  // respawned

  RipperAI::instance->CatchPlayer();
  Steps(2);
  engine::SceneObject& last = *gm->jumpScareFinal;
  ASSERT_TRUE(last.ActiveInHierarchy());
  EXPECT_EQ(TextUnder(last, "Title"), "NO WAY OUT");
  EXPECT_EQ(TextUnder(last, "Summary").rfind("Caught 2 times, with no lives left.\nYou lasted 0:0", 0), 0u)
      << TextUnder(last, "Summary");
}

// The shipped cellar, with its cabinets, candies and lock.
class CellarScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterLevelScenes(ReadLevelFile("levels/generated.json"), ReadLevelFile("levels/cellar.json"));
    engine::Random::Shared().Seed(3);
    world.GetSystem<engine::SceneManager>().LoadSceneNow(kLaidOutLevelIndex);
    for (int i = 0; i < 10; ++i) world.Step();
    ASSERT_NE(ItemManager::instance, nullptr);
    ASSERT_NE(Inventory::instance, nullptr);
  }
  void TearDown() override { engine::SceneManager::ClearRegistry(); }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
};

TEST_F(CellarScreensTest, AFoundCandyPopsUpAndFliesIntoTheInventoryWhoseIconOpensItsRow) {
  ItemManager& items = *ItemManager::instance;
  Inventory& inventory = *Inventory::instance;
  ASSERT_EQ(items.candyPopUp.Get(), world.FindByName("Candy Pop-up")->GetComponent<UIImage>());
  ASSERT_EQ(items.emptyPopUp.Get(), world.FindByName("Empty Pop-up")->GetComponent<UIImage>());
  ASSERT_EQ(inventory.slots.size(), 5u);
  EXPECT_FALSE(inventory.content->ActiveSelf()) << "the row starts closed";

  Candy& candy = *items.candies.at(0);
  items.DrawPopUp(0, 0.5f, &candy);
  Steps(20);
  EXPECT_EQ(items.candyPopUp->description->text, candy.description);
  EXPECT_GT(items.candyPopUp->transform().LocalScale().x, 0.9f);
  Steps(80);
  EXPECT_EQ(inventory.slots[0]->GetItem(), &candy);
  EXPECT_TRUE(inventory.slots[0]->iconImage->enabled());
  EXPECT_EQ(items.candyPopUp->icon->transform().Parent(), &items.candyPopUp->transform()) << "the picture is back";

  // A finger on the candy icon opens the row, and again closes it.
  const engine::Vec3 icon = inventory.rect->transform().Position();
  for (bool open : {true, false}) {
    input.QueuePress({icon.x, icon.y});
    Steps(1);
    input.QueueRelease({icon.x, icon.y});
    Steps(1);
    EXPECT_EQ(inventory.content->ActiveSelf(), open);
  }
}

// The empty cabinet's pop-up: its mark stands left of its line, which fits
// on one line and starts clear of the mark.
TEST_F(LevelScreensTest, TheEmptyPopUpsLineKeepsClearOfItsMark) {
  engine::SceneObject* popup = world.FindByName("Empty Pop-up", true);
  ASSERT_NE(popup, nullptr);
  engine::RectTransform* mark = nullptr;
  engine::Text* line = nullptr;
  for (engine::RectTransform* r : popup->GetComponentsInChildren<engine::RectTransform>(true)) {
    if (r->sceneObject().Name() == "Icon") mark = r;
    if (r->sceneObject().Name() == "Description") line = r->sceneObject().GetComponentInChildren<engine::Text>(true);
  }
  ASSERT_TRUE(mark && line);
  const engine::TextLayout layout = line->Layout();
  ASSERT_EQ(layout.lineWidths.size(), 1u) << line->text;
  const auto& lineRect = *line->sceneObject().GetComponent<engine::RectTransform>();
  const float markRight = mark->AnchoredPosition().x + mark->SizeDelta().x / 2;
  const float textLeft = lineRect.AnchoredPosition().x - layout.width / 2;
  EXPECT_GT(textLeft, markRight);
}
