#pragma once
// The arrow keys (W, A, S and D too, unless they are kept for testing), a
// gamepad's D-pad and its left stick as a finger on the joystick, for
// desktop and couch play. While any
// arrow is held it presses the MovePad at the rest point, drags to the rest
// point + direction x dragRadius (in pixels: canvas units times the
// canvas's scale), and releases once no arrow is held. It calls the pad's
// own pointer handlers, so the pad cannot tell it from a finger: clamping,
// Coordinates() and a reset under a held press behave the same.
//
// While the lock's puzzle is open the D-pad chooses its pairs instead.
//
// It stands aside when the keyboard marker (Player) is in the world, since
// the marker owns the arrows there, and while the real pointer is down,
// which then drives the pad (a held virtual press is released, unless the
// real press was taken by the pad itself). It presses only when a finger at
// the rest point would reach the pad: not through a hidden HUD or a panel
// on top.
//
// Assumes the pad's canvas is a screen-space overlay, where world units are
// screen pixels. Owns nothing: both references are the scene's.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {
class Transform;
}
class MovePad;

class KeyboardJoystick : public engine::Component {
 public:
  engine::Ref<MovePad> pad;
  // Where the virtual finger goes down.
  engine::Ref<engine::Transform> restPoint;

  // A stick this little off centre is at rest (a worn pad drifts).
  static constexpr float kStickDeadZone = 0.2f;

  // The arrows held (with the D-pad's unless `dpad` is false), as a
  // direction of length 0 or 1 (x right, y up); when none is held, the left
  // stick's push (StickDirection).
  static engine::Vec2 ArrowDirection(bool dpad = true);
  // The left stick beyond its dead zone, rescaled to reach 1 at the rim.
  static engine::Vec2 StickDirection();
  // True between the virtual press and its release.
  bool IsPressing() const { return pressing_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Release();

  bool pressing_ = false;
  engine::Vec2 pressPosition_{0, 0};
  engine::Vec2 lastPosition_{0, 0};
};
