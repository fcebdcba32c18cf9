// The joystick under a finger: where the ring and knob go, what the player
// controller reads from it, and how it comes back to rest.
#include <gtest/gtest.h>

#include <cmath>

#include "JoystickFixture.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/UISystem.hpp"

using engine::Vec2;

namespace {

constexpr float kEps = 1e-4f;

}  // namespace

TEST(MovePad, TheRingIsHiddenUntilAFingerGoesDownOnTheLeftHalf) {
  JoystickWorld j;
  EXPECT_FALSE(j.RingShown());
  EXPECT_FALSE(j.pad->isPressed());

  j.Press({1500, 400});  // right half: not the joystick's
  EXPECT_FALSE(j.pad->isPressed());
  EXPECT_FALSE(j.RingShown());
  j.Release({1500, 400});

  j.Press({300, 400});
  EXPECT_TRUE(j.pad->isPressed());
  EXPECT_TRUE(j.RingShown());
  const engine::Vec3 ring = j.pad->outline->transform().Position();
  EXPECT_NEAR(ring.x, 300, kEps);
  EXPECT_NEAR(ring.y, 400, kEps);
  EXPECT_NEAR(glm::length(j.Knob()), 0, kEps);
  EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0));
}

TEST(MovePad, DragsMoveTheKnobWithinTheRadius) {
  struct Case {
    Vec2 drag;         // from the press, in pixels (= canvas units here)
    Vec2 knob;         // anchored position afterwards
    Vec2 coordinates;
  } cases[] = {
      {{16, 0}, {16, 0}, {0.5f, 0}},
      {{0, -24}, {0, -24}, {0, -0.75f}},
      {{32, 0}, {32, 0}, {1, 0}},                    // exactly the radius
      {{100, 0}, {32, 0}, {1, 0}},                   // beyond: onto the circle
      {{-30, -40}, {-19.2f, -25.6f}, {-0.6f, -0.8f}},
  };
  for (const Case& c : cases) {
    JoystickWorld j;
    const Vec2 press{400, 300};
    j.Press(press);
    j.Drag(press + c.drag);
    EXPECT_NEAR(j.Knob().x, c.knob.x, kEps) << c.drag.x << ", " << c.drag.y;
    EXPECT_NEAR(j.Knob().y, c.knob.y, kEps) << c.drag.x << ", " << c.drag.y;
    const Vec2 coords = j.pad->Coordinates();
    EXPECT_NEAR(coords.x, c.coordinates.x, kEps);
    EXPECT_NEAR(coords.y, c.coordinates.y, kEps);
    EXPECT_LE(glm::length(coords), 1 + kEps);
    EXPECT_NEAR(j.pad->MoveInput().x, c.coordinates.x, kEps);
    EXPECT_EQ(j.pad->MoveInput().z, 0);
    // The ring stays where the finger went down.
    EXPECT_NEAR(j.pad->outline->transform().Position().x, press.x, kEps);
    // The last converted pointer point is kept even when the knob is pulled back.
    EXPECT_NEAR(j.pad->globalStickPos.x, press.x + c.drag.x, kEps);
  }
}

TEST(MovePad, CoordinatesNormaliseAtAndBeyondTheRadius) {
  JoystickWorld j;
  // Set straight onto the knob, as no pointer event clamps it.
  struct Case {
    Vec2 knob;
    Vec2 coordinates;
  } cases[] = {
      {{0, 32}, {0, 1}},
      {{32, 32}, {0.70710677f, 0.70710677f}},
      {{31.9f, 0}, {31.9f / 32, 0}},
      {{0, 0}, {0, 0}},
  };
  for (const Case& c : cases) {
    j.pad->stick->SetAnchoredPosition(c.knob);
    EXPECT_NEAR(j.pad->Coordinates().x, c.coordinates.x, kEps);
    EXPECT_NEAR(j.pad->Coordinates().y, c.coordinates.y, kEps);
  }
}

TEST(MovePad, TheRadiusIsInCanvasUnitsOnAScaledScreen) {
  // Half the reference size: one canvas unit is half a pixel.
  JoystickWorld j({960, 540});
  j.Press({200, 200});
  j.Drag({208, 200});
  EXPECT_NEAR(j.Knob().x, 16, kEps);
  EXPECT_NEAR(j.pad->Coordinates().x, 0.5f, kEps);
  j.Drag({300, 200});
  EXPECT_NEAR(j.Knob().x, 32, kEps);
}

TEST(MovePad, ReleaseResetsAndTheKnobStaysPutWhileHeld) {
  JoystickWorld j;
  j.Press({400, 300});
  j.Drag({420, 300});
  for (int i = 0; i < 10; ++i) j.world.Step();
  EXPECT_NEAR(j.Knob().x, 20, kEps);  // held: no spring-back
  j.Release({420, 300});
  EXPECT_FALSE(j.pad->isPressed());
  EXPECT_FALSE(j.RingShown());
  EXPECT_NEAR(glm::length(j.Knob()), 0, kEps);
  EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0));
}

TEST(MovePad, AResetUnderAHeldFingerStaysIdleUntilTheNextPress) {
  JoystickWorld j;
  j.Press({400, 300});
  j.Drag({410, 300});
  j.pad->ResetJoystick();
  EXPECT_FALSE(j.pad->isPressed());
  EXPECT_FALSE(j.RingShown());

  // The same finger drags on: the knob follows, then springs back, and
  // nothing reads as input.
  j.Drag({424, 300});
  const float dragged = j.Knob().x;
  // Moved to 24 by the drag, then one frame of spring-back: 10 x 1/60 of it.
  EXPECT_NEAR(dragged, 24 * (1 - 10.0f / 60), 1e-3f);
  EXPECT_GT(glm::length(j.pad->Coordinates()), 0);
  EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0));
  j.world.Step();
  EXPECT_NEAR(j.Knob().x, dragged * (1 - 10.0f / 60), 1e-3f);
  for (int i = 0; i < 120; ++i) j.world.Step();
  EXPECT_NEAR(glm::length(j.Knob()), 0, 1e-3f);
  EXPECT_EQ(j.pad->stick->transform().LocalPosition().z, 0);

  j.Release({424, 300});
  j.Press({600, 500});
  j.Drag({600, 516});
  EXPECT_TRUE(j.pad->isPressed());
  EXPECT_NEAR(j.pad->MoveInput().y, 0.5f, kEps);
}

// Two thumbs on the joystick's half: the pad stays with the first, whichever
// lifts first; a second finger after the first has gone takes it anew.
TEST(MovePad, KeepsItsFingerWhileASecondComesAndGoes) {
  for (bool firstLiftsFirst : {false, true}) {
    SCOPED_TRACE(firstLiftsFirst ? "the first lifts first" : "the second lifts first");
    JoystickWorld j;
    j.Press({400, 300});
    j.Drag({416, 300});
    j.Press({700, 600}, 1);
    j.Drag({700, 700}, 1);
    EXPECT_NEAR(j.pad->outline->transform().Position().x, 400, kEps) << "the ring stays under the first";
    EXPECT_NEAR(j.pad->MoveInput().x, 0.5f, kEps);
    EXPECT_NEAR(j.pad->MoveInput().y, 0, kEps);
    if (firstLiftsFirst) {
      j.Release({416, 300});
      EXPECT_FALSE(j.pad->isPressed());
      j.Drag({700, 720}, 1);
      EXPECT_EQ(j.pad->MoveInput(), engine::Vec3(0, 0, 0)) << "the second never had it";
      j.Release({700, 720}, 1);
      j.Press({800, 500}, 1);
      EXPECT_TRUE(j.pad->isPressed()) << "a new press takes it";
      EXPECT_NEAR(j.pad->outline->transform().Position().x, 800, kEps);
    } else {
      j.Release({700, 700}, 1);
      EXPECT_TRUE(j.pad->isPressed());
      j.Drag({400, 284});
      EXPECT_NEAR(j.pad->MoveInput().x, 0, kEps);
      EXPECT_NEAR(j.pad->MoveInput().y, -0.5f, kEps);
      j.Release({400, 284});
      EXPECT_FALSE(j.pad->isPressed());
    }
  }
}

TEST(MovePad, TheLevelSetsTheRadius) {
  MovePadValues values;
  values.dragRadius = 48;
  JoystickWorld j({1920, 1080}, values);
  EXPECT_EQ(j.pad->dragRadius, 48);
  j.Press({400, 300});
  j.Drag({400 + 100, 300});
  EXPECT_NEAR(j.Knob().x, 48, kEps);
  // The ring and knob are drawn for the radius.
  EXPECT_GT(j.pad->outline->rect().width, 2 * 48);
}

TEST(MovePad, AMissingReferenceEndsOnlyThatCall) {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  MovePad& pad = world.CreateObject("pad").AddComponent<MovePad>();
  EXPECT_THROW(pad.ResetJoystick(), engine::MissingReference);
  EXPECT_THROW(pad.Coordinates(), engine::MissingReference);
  world.Step();  // Start and Update raise and are caught by the world
  EXPECT_FALSE(pad.isPressed());
}
