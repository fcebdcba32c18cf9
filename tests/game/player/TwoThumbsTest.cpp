// A phone held in both hands in a real level: the left thumb on the
// joystick, the right one on the HUD's interact button, each through the
// input system under its own pointer id as the window delivers fingers.
#include <gtest/gtest.h>

#include "support/LaidOutLevel.hpp"

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace {

using engine::PointerEvent;
using engine::Vec2;

// Screen points (origin bottom-left) at the 1280 x 720 headless size, where
// one canvas unit is two thirds of a pixel.
const Vec2 kThumb{260, 300};
const Vec2 kInteract{1280 - 220 * 2.0f / 3, 240 * 2.0f / 3};

class TwoThumbsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadLaidOutLevel(world, kThreeRoomsOneLife, 5);
    Steps(3);
    player = PlayerMovement::instance;
    ASSERT_NE(player, nullptr);
    button = &*player->interactButton;
    pad = &*player->movePad;
    // As an interactable in reach shows it.
    button->Draw(true, 0.01f);
    Steps(5);
  }
  void TearDown() override {
    engine::SceneManager::ClearRegistry();
    engine::Time::SetTimeScale(1);
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Send(PointerEvent::Type type, Vec2 p, int finger) {
    input.QueuePointer({type, p, finger});
    Steps(1);
  }
  float East() const { return player->Position().x; }

  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  PlayerMovement* player = nullptr;
  UIButton* button = nullptr;
  MovePad* pad = nullptr;
};

}  // namespace

TEST_F(TwoThumbsTest, TheJoystickWalksOnWhileTheOtherThumbHoldsTheButton) {
  using T = PointerEvent::Type;
  Send(T::Press, kThumb, 0);
  Send(T::Move, kThumb + Vec2{60, 0}, 0);  // full right: east
  Steps(10);
  ASSERT_TRUE(pad->isPressed());

  Send(T::Press, kInteract, 1);
  EXPECT_TRUE(button->IsPressed);
  EXPECT_TRUE(pad->isPressed()) << "the second finger does not end the first's press";
  float before = East();
  Send(T::Move, kThumb + Vec2{70, 4}, 0);  // the first thumb drags on
  Steps(20);
  EXPECT_TRUE(button->IsPressed);
  EXPECT_GT(East() - before, 0.2f) << "the player walks while the button is held";

  // The button's thumb lifts: the player keeps walking.
  Send(T::Release, kInteract, 1);
  EXPECT_FALSE(button->IsPressed);
  EXPECT_TRUE(pad->isPressed());
  before = East();
  Steps(20);
  EXPECT_GT(East() - before, 0.2f);

  // Now the joystick's thumb lifts under a held button: the button stays.
  Send(T::Press, kInteract, 1);
  Send(T::Release, kThumb + Vec2{70, 4}, 0);
  EXPECT_FALSE(pad->isPressed());
  EXPECT_TRUE(button->IsPressed);
  Send(T::Release, kInteract, 1);
  EXPECT_FALSE(button->IsPressed);
}
