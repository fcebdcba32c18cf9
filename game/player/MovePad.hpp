#pragma once
// The on-screen joystick. It sits on a touch area of the interface canvas
// and takes the press, drags and release of the finger on that area: the
// ring (`outline`) appears under the finger and the knob (`stick`), a child
// of the ring anchored at its centre, follows the finger within
// `dragRadius` canvas units of the ring's centre.
//
// It owns nothing: the three rectangles are the scene's, set by the level
// builder; using one that is missing raises MissingReference. Readers take
// the knob's deflection from Coordinates() (length 0 to 1) or MoveInput()
// (zero unless held).
//
// Promises:
// - the ring's object is active exactly while the joystick is held;
// - the knob's anchored position never ends a pointer event further than
//   dragRadius from the ring's centre;
// - after ResetJoystick() the joystick stays idle under a finger that is
//   still down: later drags move the knob but MoveInput() stays zero until
//   the next press;
// - it follows one finger, the one whose press it took: other fingers'
//   presses, drags and releases change nothing while that one is held, so a
//   thumb landing on the pad's half beside the first one cannot steal it.
//   A finger of code (a negative id: the arrow keys) gives way to a real
//   one landing on the pad.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

class MovePad : public engine::Component,
                public engine::IPointerDownHandler,
                public engine::IDragHandler,
                public engine::IPointerUpHandler {
 public:
  // The rectangle in whose plane screen points become world points.
  engine::Ref<engine::RectTransform> canvas;
  // The ring; shown while held.
  engine::Ref<engine::RectTransform> outline;
  // The knob; its anchored position is its offset from the ring's centre.
  engine::Ref<engine::RectTransform> stick;
  // The largest offset of the knob, in canvas units.
  float dragRadius = 32;
  // The world point of the last pointer position that could be converted.
  engine::Vec3 globalStickPos{0, 0, 0};

  bool isPressed() const { return isPressed_; }
  // The pointer id of the finger it follows, while that finger is down
  // (also after a reset under it); false when it follows none.
  bool FollowedFinger(int& pointerId) const {
    pointerId = finger_;
    return hasFinger_;
  }

  // The knob's offset over dragRadius; at or beyond the radius it is the
  // offset's direction (zero for an offset of 1e-5 or less).
  engine::Vec2 Coordinates() const;
  // (Coordinates().x, Coordinates().y, 0) while held, zero otherwise.
  engine::Vec3 MoveInput() const;

  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

  // Back to idle: not held, knob at the ring's centre, ring hidden. Callers
  // (a locker taking the player, game over) use it under a held finger.
  void ResetJoystick();

  // Moves the knob to the pointer, clamps it to dragRadius and returns its
  // anchored position.
  engine::Vec2 GetJoystickOffset(const engine::PointerEventData& data);

  void Start() override;
  void Update() override;

 private:
  bool isPressed_ = false;
  bool hasFinger_ = false;
  int finger_ = 0;
};
