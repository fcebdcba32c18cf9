// The arrow keys pressing the joystick as a finger would.
#include <gtest/gtest.h>

#include "JoystickFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "game/player/KeyboardJoystick.hpp"
#include "game/player/Player.hpp"

using engine::Key;
using engine::Vec2;

namespace {

constexpr float kEps = 1e-4f;

KeyboardJoystick& Keys(JoystickWorld& j) { return *j.pad->GetComponent<KeyboardJoystick>(); }

Vec2 RestPixels(JoystickWorld& j) {
  const engine::Vec3 p = Keys(j).restPoint->Position();
  return {p.x, p.y};
}

}  // namespace

TEST(KeyboardJoystick, HeldArrowsDeflectTheJoystickFully) {
  const float d = 0.70710677f;
  struct Case {
    std::initializer_list<Key> keys;
    Vec2 coordinates;
  } cases[] = {
      {{Key::Up}, {0, 1}},
      {{Key::Down}, {0, -1}},
      {{Key::Left}, {-1, 0}},
      {{Key::Right}, {1, 0}},
      {{Key::Up, Key::Right}, {d, d}},
      {{Key::Down, Key::Left}, {-d, -d}},
      {{Key::Up, Key::Left, Key::Right}, {0, 1}},  // opposites cancel
  };
  for (const Case& c : cases) {
    JoystickWorld j;
    for (Key k : c.keys) j.input.QueueKey(k, true);
    j.world.Step();
    EXPECT_TRUE(j.pad->isPressed());
    EXPECT_TRUE(j.RingShown());
    const engine::Vec3 input = j.pad->MoveInput();
    EXPECT_NEAR(input.x, c.coordinates.x, kEps);
    EXPECT_NEAR(input.y, c.coordinates.y, kEps);
    // The ring sits at the rest point, as if a thumb went down there.
    const engine::Vec3 ring = j.pad->outline->transform().Position();
    EXPECT_NEAR(ring.x, RestPixels(j).x, kEps);
    EXPECT_NEAR(ring.y, RestPixels(j).y, kEps);

    for (Key k : c.keys) j.input.QueueKey(k, false);
    j.world.Step();
    EXPECT_FALSE(j.pad->isPressed());
    EXPECT_FALSE(j.RingShown());
    EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0));
  }
}

TEST(KeyboardJoystick, OppositeArrowsAloneDoNotPress) {
  JoystickWorld j;
  j.input.QueueKey(Key::Left, true);
  j.input.QueueKey(Key::Right, true);
  j.world.Step();
  EXPECT_FALSE(j.pad->isPressed());
}

TEST(KeyboardJoystick, TheDragFollowsTheArrowsWhileHeld) {
  JoystickWorld j;
  j.Key(Key::Up, true);
  j.Key(Key::Right, true);
  EXPECT_NEAR(j.pad->Coordinates().x, 0.70710677f, kEps);
  j.Key(Key::Up, false);
  EXPECT_NEAR(j.pad->Coordinates().x, 1, kEps);
  EXPECT_NEAR(j.pad->Coordinates().y, 0, kEps);
  EXPECT_TRUE(j.pad->isPressed());
}

TEST(KeyboardJoystick, TheRadiusIsScaledByTheCanvas) {
  // Twice the reference size: a canvas unit is two pixels, so a drag of
  // dragRadius pixels would only reach half way.
  JoystickWorld j({3840, 2160});
  j.Key(Key::Right, true);
  EXPECT_NEAR(j.Knob().x, 32, 1e-3f);
  EXPECT_NEAR(glm::length(j.pad->Coordinates()), 1, kEps);
  // The rest point keeps its place in canvas units.
  EXPECT_NEAR(RestPixels(j).x, 2 * 260, kEps);
}

TEST(KeyboardJoystick, AResetUnderHeldArrowsStaysIdleUntilTheyArePressedAgain) {
  JoystickWorld j;
  j.Key(Key::Up, true);
  j.pad->ResetJoystick();
  j.Key(Key::Right, true);
  EXPECT_FALSE(j.pad->isPressed());
  EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0));
  j.Key(Key::Up, false);
  j.Key(Key::Right, false);
  j.Key(Key::Left, true);
  EXPECT_TRUE(j.pad->isPressed());
  EXPECT_NEAR(j.pad->MoveInput().x, -1, kEps);
}

TEST(KeyboardJoystick, StandsAsideForTheMarker) {
  JoystickWorld j;
  j.world.CreateObject("Marker").AddComponent<Player>();
  j.Key(Key::Up, true);
  EXPECT_FALSE(j.pad->isPressed());
  EXPECT_FALSE(Keys(j).IsPressing());
}

TEST(KeyboardJoystick, AFingerTakesOver) {
  // A finger on the pad while an arrow is held: the finger's press goes on
  // after the arrow is let go.
  {
    JoystickWorld j;
    j.Key(Key::Up, true);
    j.Press({600, 600});
    j.Drag({600, 584});
    EXPECT_FALSE(Keys(j).IsPressing());
    j.Key(Key::Up, false);
    EXPECT_TRUE(j.pad->isPressed());
    EXPECT_NEAR(j.pad->MoveInput().y, -0.5f, kEps);
    EXPECT_NEAR(j.pad->outline->transform().Position().x, 600, kEps);
  }
  // A finger elsewhere on the screen: the arrow's press is let go, and it
  // waits for the finger to lift.
  {
    JoystickWorld j;
    j.Key(Key::Up, true);
    j.Press({1500, 600});
    EXPECT_FALSE(j.pad->isPressed());
    j.world.Step();
    EXPECT_FALSE(j.pad->isPressed());
    j.Release({1500, 600});
    EXPECT_TRUE(j.pad->isPressed());
    EXPECT_NEAR(j.pad->MoveInput().y, 1, kEps);
  }
}

TEST(KeyboardJoystick, PressesOnlyWhereAFingerWouldReachThePad) {
  {
    JoystickWorld j;
    j.pad->SetEnabled(false);
    j.Key(Key::Up, true);
    EXPECT_FALSE(j.pad->isPressed());
  }
  {
    // The level hides the HUD on game over by shutting its group.
    JoystickWorld j;
    auto& group = j.pad->transform().Parent()->sceneObject().AddComponent<engine::CanvasGroup>();
    group.blocksRaycasts = false;
    j.Key(Key::Up, true);
    EXPECT_FALSE(j.pad->isPressed());
    j.Key(Key::Up, false);
    group.blocksRaycasts = true;
    j.Key(Key::Up, true);
    EXPECT_TRUE(j.pad->isPressed());
    // Once held, the press lasts as a finger's would.
    group.blocksRaycasts = false;
    j.Key(Key::Right, true);
    EXPECT_NEAR(j.pad->MoveInput().x, 0.70710677f, kEps);
  }
  {
    // A panel over the rest point takes the press instead.
    JoystickWorld j;
    auto& panel = j.world.CreateObject("Panel", j.pad->transform().Parent());
    auto& rect = engine::RectTransform::Of(panel);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    panel.AddComponent<engine::Image>();
    j.Key(Key::Up, true);
    EXPECT_FALSE(j.pad->isPressed());
  }
}
