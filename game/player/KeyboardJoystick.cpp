#include "game/player/KeyboardJoystick.hpp"

#include <algorithm>

#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/flow/TestKeys.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/Player.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {

// Apart from the mouse and the first finger (0) and the fingers after it.
constexpr int kKeyboardPointerId = -1;

bool FingerWouldReach(const MovePad& pad, engine::Vec2 point) {
  if (!pad.IsActiveAndEnabled()) return false;
  engine::UISystem* ui = pad.world().FindSystem<engine::UISystem>();
  if (ui == nullptr) return false;
  const engine::RaycastHit hit = ui->Raycast(point);
  return hit && hit.interactable && hit.graphic->sceneObject().GetComponentInParent<MovePad>() == &pad;
}

}  // namespace

engine::Vec2 KeyboardJoystick::ArrowDirection(bool dpad) {
  using engine::Input;
  using engine::Key;
  engine::Vec2 d{0, 0};
  // W, A, S and D walk too, unless the run keeps S and D for testing.
  const bool letters = !TestKeys::enabled;
  if (Input::GetKey(Key::Right) || (letters && Input::GetKey(Key::D))) d.x += 1;
  if (Input::GetKey(Key::Left) || (letters && Input::GetKey(Key::A))) d.x -= 1;
  if (Input::GetKey(Key::Up) || (letters && Input::GetKey(Key::W))) d.y += 1;
  if (Input::GetKey(Key::Down) || (letters && Input::GetKey(Key::S))) d.y -= 1;
  // The D-pad is four more arrows.
  const engine::InputSystem& input = Input::System();
  if (dpad && input.GetPadButton(engine::PadButton::DpadRight)) d.x += 1;
  if (dpad && input.GetPadButton(engine::PadButton::DpadLeft)) d.x -= 1;
  if (dpad && input.GetPadButton(engine::PadButton::DpadUp)) d.y += 1;
  if (dpad && input.GetPadButton(engine::PadButton::DpadDown)) d.y -= 1;
  // Opposite arrows cancel; a diagonal is as long as a straight push.
  if (glm::length(d) > 0) return glm::normalize(d);
  return StickDirection();
}

engine::Vec2 KeyboardJoystick::StickDirection() {
  const engine::InputSystem& input = engine::Input::System();
  // The pad's y points down.
  const engine::Vec2 raw{input.GetPadAxis(engine::PadAxis::LeftX), -input.GetPadAxis(engine::PadAxis::LeftY)};
  const float length = glm::length(raw);
  if (length <= kStickDeadZone) return {0, 0};
  // From the dead zone's edge out, so a slight push walks slowly.
  const float pushed = std::min(1.0f, (length - kStickDeadZone) / (1.0f - kStickDeadZone));
  return raw / length * pushed;
}

void KeyboardJoystick::Update() {
  engine::InputSystem& input = engine::Input::System();
  if (input.PointerHeld()) {
    if (pressing_) {
      // The real press has already reached the pad when it landed there;
      // releasing now would end that press instead of ours.
      int finger = kKeyboardPointerId;
      const bool padTookIt = pad->FollowedFinger(finger) && finger != kKeyboardPointerId;
      if (padTookIt) {
        pressing_ = false;
      } else {
        Release();
      }
    }
    return;
  }

  // The lock's puzzle takes the D-pad to choose a pair.
  const PlayerMovement* player = PlayerMovement::instance;
  const bool puzzle = player && player->puzzletPanel && player->puzzletPanel->ActiveInHierarchy();
  const engine::Vec2 direction = ArrowDirection(!puzzle);
  if (direction == engine::Vec2{0, 0}) {
    if (pressing_) Release();
    return;
  }

  MovePad& movePad = *pad;
  const engine::Vec3 rest = restPoint->Position();
  const float pixelsPerUnit = movePad.canvas ? movePad.canvas->transform().LossyScale().x : 1.0f;
  const engine::Vec2 target = engine::Vec2{rest.x, rest.y} + direction * movePad.dragRadius * pixelsPerUnit;

  engine::PointerEventData data;
  data.pointerId = kKeyboardPointerId;
  data.pointerPress = &movePad.sceneObject();
  data.pointerCurrent = &movePad.sceneObject();
  if (!pressing_) {
    // The marker walks on the arrows itself.
    if (world().FindObjectOfType<Player>() != nullptr) return;
    // Only where a finger would land on the pad: not when it is switched
    // off, hidden, or covered or shut off by the interface above it.
    if (!FingerWouldReach(movePad, {rest.x, rest.y})) return;
    pressing_ = true;
    pressPosition_ = lastPosition_ = {rest.x, rest.y};
    data.position = data.pressPosition = pressPosition_;
    world().Guard(movePad, "OnPointerDown", [&] { movePad.OnPointerDown(data); });
  } else if (target == lastPosition_) {
    return;
  }
  data.position = target;
  data.pressPosition = pressPosition_;
  data.delta = target - lastPosition_;
  data.dragging = true;
  lastPosition_ = target;
  world().Guard(movePad, "OnDrag", [&] { movePad.OnDrag(data); });
}

void KeyboardJoystick::OnDisable() {
  if (pressing_ && pad) Release();
  pressing_ = false;
}

void KeyboardJoystick::Release() {
  pressing_ = false;
  MovePad& movePad = *pad;
  engine::PointerEventData data;
  data.pointerId = kKeyboardPointerId;
  data.position = lastPosition_;
  data.pressPosition = pressPosition_;
  data.pointerPress = &movePad.sceneObject();
  world().Guard(movePad, "OnPointerUp", [&] { movePad.OnPointerUp(data); });
}
