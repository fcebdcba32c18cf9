#pragma once
// The game's touch button. Game code polls IsPressed every frame (hold to
// open a cabinet, hold to look); the face sinks by `pressOffset` while held
// and springs back in real time, so it also moves on the pause screen.
// Three events: on press, on release, and `invokeDelay` seconds of real
// time after the release. Shown and hidden by scaling its own transform
// (a pop with a small overshoot, a shrink to nothing) through Draw, which
// callers may repeat every frame.
//
// Takes the pointer through the graphics on its object or below it; the
// release of the pointer that pressed it arrives wherever it is lifted.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "game/foundation/SFX.hpp"

namespace engine {
class RectTransform;
}

class UIButton : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
 public:
  // Hidden (scaled to nothing); the designer's value is the start state.
  bool hidden = true;
  // The face that sinks when pressed; optional.
  engine::Ref<engine::RectTransform> buttonRect;
  // How far the face sinks, in the canvas's anchored-position units.
  engine::Vec2 pressOffset{0, 0};
  // Spring-back of the face, fraction per second of real time.
  float pressSpeed = 10;
  SFX clickSFX;
  engine::EventList onPointerDown;
  engine::EventList onPointerUp;
  engine::EventList onPointerUpDelayed;
  // Seconds of real time from the release to onPointerUpDelayed.
  float invokeDelay = 0.1f;
  // Draw's motion counts real time instead of game time: for a layer that
  // must work over the pause screen, where game time all but stops.
  bool realTime = false;
  // Held: from press until release (or until the button is disabled).
  bool IsPressed = false;

  // Shows (true) or hides the button by scale; `duration` paces the
  // motion (scaled game time unless `realTime`). Nothing when it is
  // already in that state.
  void Draw(bool draw, float duration);

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnPointerUp(const engine::PointerEventData& data) override;

 private:
  // Back to the resting end state: released, at its shown or hidden size,
  // the face home.
  void ResetButton();
  engine::Routine InvokeDelayed();

  engine::Vec2 initPosition{0, 0};
  engine::Vec2 pressedPosition{0, 0};
  engine::Ref<engine::Transform> tform;
  engine::RoutineHandle scaleRoutine;
};
