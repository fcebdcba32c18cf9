/*
 * Pointer events set `IsPressed`, move the face and invoke the listeners, while `Update` eases the
 * face home once released. `Draw` flips `hidden` at once and leaves the scale to a routine, so
 * `hidden` names the goal, not the present size.
 */
#include "game/ui/UIButton.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/ClickSound.hpp"
#include "game/ui/ScaleRoutine.hpp"

void UIButton::Start() {
  if (buttonRect) initPosition = buttonRect->AnchoredPosition();
  // Computed once here, so a later change to `pressOffset` has no effect.
  pressedPosition = initPosition + pressOffset;
  tform = transform();
  tform->SetLocalScale(hidden ? engine::Vec3(0.0f) : engine::Vec3(1.0f));
}

void UIButton::Update() {
  if (IsPressed || !buttonRect) return;
  engine::RectTransform& face = *buttonRect;
  // At speed 10 a frame of 0.02 s covers a fifth of the way left; one of 0.2 s would give 2, and
  // the clamp lands it home instead of overshooting.
  const float k = engine::math::Clamp(pressSpeed * engine::Time::UnscaledDeltaTime(), 0.0f, 1.0f);
  const engine::Vec2 p = face.AnchoredPosition();
  face.SetAnchoredPosition(p + (initPosition - p) * k);
}

void UIButton::OnDisable() { ResetButton(); }

void UIButton::ResetButton() {
  IsPressed = false;
  // `hidden` already holds the goal of a motion cut short, so this jumps to its end.
  transform().SetLocalScale(hidden ? engine::Vec3(0.0f) : engine::Vec3(1.0f));
  if (buttonRect) buttonRect->SetAnchoredPosition(initPosition);
}

void UIButton::OnPointerDown(const engine::PointerEventData&) {
  IsPressed = true;
  ui::PlayClick(clickSFX);
  if (buttonRect) buttonRect->SetAnchoredPosition(pressedPosition);
  onPointerDown.Invoke();
}

void UIButton::OnPointerUp(const engine::PointerEventData&) {
  IsPressed = false;
  onPointerUp.Invoke();
  // A listener may have switched the button's screen off; then the
  // delayed event is dropped.
  if (sceneObject().ActiveInHierarchy()) StartRoutine(InvokeDelayed());
}

engine::Routine UIButton::InvokeDelayed() {
  co_await engine::RealSeconds(invokeDelay);
  onPointerUpDelayed.Invoke();
}

void UIButton::Draw(bool draw, float duration) {
  // Also true while the motion is still under way, so repeated calls don't restart it.
  if (hidden == !draw) return;
  // `Draw` may come before `Start` has set this.
  if (!tform) tform = transform();
  // Two routines would pull the same scale towards different goals.
  if (scaleRoutine.IsRunning()) StopRoutine(scaleRoutine);
  hidden = !draw;
  scaleRoutine = StartRoutine(
      ui::ScaleRoutine(tform, draw ? engine::Vec3(ui::kShowOvershoot) : engine::Vec3(0.0f), duration, nullptr, nullptr,
                       realTime));
}
