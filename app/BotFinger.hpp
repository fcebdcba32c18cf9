#pragma once
// A bot's one finger on the screen: presses, drags and lifts pointer 0 by
// handing window events to the platform's Deliver, exactly as the window's
// own events arrive, so a bot run recorded with --record replays without
// the bot. It drags the on-screen joystick towards a direction on the
// ground and presses the HUD's buttons where they are drawn.
//
// Holds no game state beyond the finger's own; Attach gives it the
// platform, the world and the player (which may be null) of this frame.
#include "engine/math/Math.hpp"
#include "engine/platform/InputScript.hpp"

namespace engine {
class Platform;
class World;
}  // namespace engine
class PlayerMovement;
class UIButton;

namespace app {

class BotFinger {
 public:
  void Attach(engine::Platform& platform, engine::World& world, const PlayerMovement* player);

  // Points in drawable pixels (bottom-left origin, y up).
  void Press(engine::Vec2 at);
  void MoveTo(engine::Vec2 at);
  void Lift();
  // Drags the joystick towards `direction` on the ground (north is up the
  // screen, east is right); `deflection` 1 pushes a little beyond the ring
  // for full speed. A press that lands on a screen still fading out leaves
  // the stick untouched: the finger then lifts and presses again.
  void Push(engine::Vec3 direction, float deflection);

  bool Down() const { return down_; }
  bool OnStick() const { return onStick_; }

  static engine::Vec2 ButtonCentre(const UIButton& button);
  // Active, not hidden and fully grown in.
  static bool ButtonShown(const UIButton& button);

 private:
  void Send(engine::WindowEvent::Kind kind, engine::Vec2 at);

  engine::Platform* platform_ = nullptr;
  engine::World* world_ = nullptr;
  const PlayerMovement* me_ = nullptr;
  bool down_ = false;
  bool onStick_ = false;
  int deadPushes_ = 0;
  engine::Vec2 fingerAt_{0, 0};
};

}  // namespace app
