// First-run hints on a bare player rig with the HUD's buttons: each shows
// the first time it matters and never again for that store, one at a time,
// held back over a catch, in keyboard words only once keys were used, and
// none at all with the setting off.
#include <gtest/gtest.h>

#include "engine/input/Input.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/PlayerSettings.hpp"
#include "game/screens/FirstRunHints.hpp"
#include "support/TempDir.hpp"
#include "tests/game/interactables/ItemsFixture.hpp"

namespace {

class FirstRunHintsTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Settings::Install(&store); }
  void TearDown() override { engine::Settings::Install(nullptr); }

  // A rig with the hints on its HUD; `cabinet` stands one ahead.
  struct Rig {
    ItemsFixture f;
    FirstRunHints* hints = nullptr;
    explicit Rig(bool cabinet = false) {
      engine::World::BuildScope build(f.world);
      hints = &BuildFirstRunHints(f.world, *f.hud, nullptr, *f.rig.player);
      if (cabinet) {
        auto& room = f.world.CreateObject("Room");
        BuildCabinet(f.world, room.transform(), {0, 0, 0}, MazeDirection::North, f.values);
      }
    }
    std::string Line() const { return hints->line->text; }
    bool Up() const { return hints->group->alpha > 0.5f; }
  };

  TempDir dir;
  engine::SettingsStore store{dir.Path()};
};

}  // namespace

TEST_F(FirstRunHintsTest, EachHintShowsOnceForThePlayerAndOneAtATime) {
  {
    Rig r(true);
    r.f.Steps(20);  // a third of a second of control: not yet
    EXPECT_EQ(r.hints->Showing(), -1);
    r.f.Steps(20);
    ASSERT_EQ(r.hints->Showing(), FirstRunHints::Joystick);
    EXPECT_EQ(r.Line(), "drag on the left to walk");
    r.f.Steps(60);
    EXPECT_TRUE(r.Up());
    // USE is up at the cabinet, but the walking hint has the line first.
    EXPECT_FALSE(r.f.interact->hidden);
    EXPECT_EQ(r.hints->Showing(), FirstRunHints::Joystick);
    r.f.Steps(190);  // four seconds in all
    ASSERT_EQ(r.hints->Showing(), FirstRunHints::Cabinet);
    EXPECT_EQ(r.Line(), "hold USE to open");
    EXPECT_TRUE(FirstRunHints::Seen(FirstRunHints::Cabinet));
    r.f.Steps(260);
    EXPECT_EQ(r.hints->Showing(), -1);
    EXPECT_FALSE(r.Up());
  }
  // The next level, the same player: neither again.
  Rig again(true);
  again.f.Steps(400);
  EXPECT_EQ(again.hints->Showing(), -1);
  EXPECT_EQ(engine::Settings::GetInt(FirstRunHints::kSeenKey, 0),
            (1 << FirstRunHints::Joystick) | (1 << FirstRunHints::Cabinet));
}

TEST_F(FirstRunHintsTest, TheWalkingHintNamesTheArrowKeysOnlyOnceAKeyWasUsed) {
  Rig r;
  r.f.Key(engine::Key::Down);
  r.f.Steps(60);
  ASSERT_EQ(r.hints->Showing(), FirstRunHints::Joystick);
  EXPECT_EQ(r.Line(), "drag on the left to walk, or hold the arrow keys");
}

TEST_F(FirstRunHintsTest, ACatchHoldsTheLineBackAndTheSettingOffShowsNone) {
  {
    Rig r;
    r.f.rig.player->IsCatched = true;
    r.f.Steps(120);
    EXPECT_EQ(r.hints->Showing(), -1);
    r.f.rig.player->IsCatched = false;
    r.f.Steps(60);
    EXPECT_EQ(r.hints->Showing(), FirstRunHints::Joystick);
    r.f.rig.player->IsCatched = true;
    r.f.Steps(1);
    EXPECT_FALSE(r.Up()) << "not over the scare";
  }
  engine::Settings::DeleteAll();
  PlayerSettings::SetHints(false);
  Rig off(true);
  off.f.Steps(400);
  EXPECT_EQ(off.hints->Showing(), -1);
  EXPECT_FALSE(engine::Settings::HasKey(FirstRunHints::kSeenKey));
}
