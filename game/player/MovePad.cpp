/*
 * Turns pointer events into a clamped knob offset and reads that offset back as movement input.
 * The knob's anchored position is the only record of the deflection, so whatever moves the knob
 * changes what readers get. Being held and following a finger are separate states, because a reset
 * ends the first while the finger may still be down.
 */
#include "game/player/MovePad.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

constexpr float kZeroLength = 1e-5f;

}  // namespace

engine::Vec2 MovePad::Coordinates() const {
  const engine::Vec2 v = stick->AnchoredPosition();
  const float length = glm::length(v);
  // With a radius of 32, an offset of 16 gives 0.5. A radius of 0 skips this division and relies
  // on the length check below.
  if (length < dragRadius) return v / dragRadius;
  return length > kZeroLength ? v / length : engine::Vec2{0, 0};
}

engine::Vec3 MovePad::MoveInput() const {
  if (!isPressed_) return {0, 0, 0};
  const engine::Vec2 c = Coordinates();
  return {c.x, c.y, 0};
}

void MovePad::OnPointerDown(const engine::PointerEventData& data) {
  // A press by id 0 replaces a held id of -1, and the later release of -1 is then ignored because
  // the ids differ.
  if (isPressed_ && data.pointerId != finger_ && finger_ >= 0) return;
  hasFinger_ = true;
  finger_ = data.pointerId;
  isPressed_ = true;
  engine::RectTransform& ring = *outline;
  ring.sceneObject().SetActive(true);
  // On the screen-space canvas world units are pixels, so this is the
  // point under the finger.
  ring.transform().SetPosition({data.position.x, data.position.y, 0});
  // The ring must already be in place: the knob is its child, and the offset is measured from the
  // ring's new centre.
  const engine::Vec2 offset = GetJoystickOffset(data);
  stick->SetAnchoredPosition(offset);
}

void MovePad::OnDrag(const engine::PointerEventData& data) {
  if (hasFinger_ && data.pointerId != finger_) return;
  const engine::Vec2 offset = GetJoystickOffset(data);
  stick->SetAnchoredPosition(offset);
}

void MovePad::OnPointerUp(const engine::PointerEventData& data) {
  if (hasFinger_ && data.pointerId != finger_) return;
  hasFinger_ = false;
  ResetJoystick();
}

void MovePad::ResetJoystick() {
  isPressed_ = false;
  stick->transform().SetLocalPosition({0, 0, 0});
  outline->sceneObject().SetActive(false);
}

engine::Vec2 MovePad::GetJoystickOffset(const engine::PointerEventData& data) {
  engine::RectTransform& knob = *stick;
  engine::Vec3 world{0, 0, 0};
  // If the point cannot be converted, the knob stays put and its present offset is clamped and
  // returned.
  if (engine::ScreenPointToWorldPointInRectangle(*canvas, data.position, data.pressEventCamera,
                                                 world)) {
    globalStickPos = world;
    knob.transform().SetPosition(world);
  }
  engine::Vec2 v = knob.AnchoredPosition();
  const float length = glm::length(v);
  if (length > dragRadius) {
    // Keeps the direction and shortens the length: (48, 0) with a radius of 32 becomes (32, 0).
    v = length > kZeroLength ? v / length * dragRadius : engine::Vec2{0, 0};
    knob.SetAnchoredPosition(v);
  }
  return v;
}

void MovePad::Start() { outline->sceneObject().SetActive(false); }

void MovePad::Update() {
  engine::RectTransform& ring = *outline;
  if (ring.sceneObject().ActiveSelf()) return;
  // The knob drifts home while nobody holds it, so a quick release does
  // not snap it away.
  engine::Transform& knob = stick->transform();
  // A frame of 0.02 s covers a fifth of the remaining way. From 0.1 s up the clamp gives 1, so a
  // slow frame lands on the centre instead of overshooting.
  const float t = engine::math::Clamp01(10.0f * engine::Time::DeltaTime());
  const engine::Vec3 p = knob.LocalPosition();
  knob.SetLocalPosition({engine::math::LerpUnclamped(p.x, 0.0f, t), engine::math::LerpUnclamped(p.y, 0.0f, t), 0.0f});
}
