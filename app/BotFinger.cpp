/*
 * Plays one finger on the screen: taps on buttons and drags of the joystick become pointer events
 * for the platform. Attach has to come first, as the other calls use its pointers. Positions are
 * in drawable pixels with y upwards until Send converts them. The finger stays down between calls
 * to Push, and Lift ends a press or a drag.
 */
#include "app/BotFinger.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace app {

using engine::Vec2;
using engine::Vec3;

void BotFinger::Attach(engine::Platform& platform, engine::World& world, const PlayerMovement* player) {
  platform_ = &platform;
  world_ = &world;
  me_ = player;
}

void BotFinger::Send(engine::WindowEvent::Kind kind, Vec2 at) {
  // Events are in window pixels from the top-left corner.
  engine::WindowEvent e;
  e.kind = kind;
  // With an 800x600 window and a 1600x1200 drawable both scales are 0.5, so the point (400, 900)
  // is sent as (200, 150).
  const float sx = static_cast<float>(platform_->WindowWidth()) / static_cast<float>(platform_->DrawableWidth());
  const float sy = static_cast<float>(platform_->WindowHeight()) / static_cast<float>(platform_->DrawableHeight());
  e.position = {at.x * sx, (static_cast<float>(platform_->DrawableHeight()) - at.y) * sy};
  platform_->Deliver(e, *world_);
  fingerAt_ = at;
}

void BotFinger::Press(Vec2 at) {
  if (down_) Lift();
  Send(engine::WindowEvent::Kind::PointerDown, at);
  down_ = true;
}

void BotFinger::MoveTo(Vec2 at) {
  if (down_) Send(engine::WindowEvent::Kind::PointerMove, at);
}

void BotFinger::Lift() {
  if (!down_) return;
  Send(engine::WindowEvent::Kind::PointerUp, fingerAt_);
  down_ = false;
  onStick_ = false;
}

void BotFinger::Push(Vec3 direction, float deflection) {
  const float w = static_cast<float>(platform_->DrawableWidth());
  const float h = static_cast<float>(platform_->DrawableHeight());
  // The joystick's reach in pixels: its radius is in units of a 1080-high
  // layout. Full deflection aims a little beyond it.
  float reach = 80.0f * h / 1080.0f;
  if (me_ && me_->movePad) reach = me_->movePad->dragRadius * h / 1080.0f;
  const Vec2 anchor{w * 0.22f, h * 0.35f};
  // The count rises only when all the tests before it hold. The fifth such push without movement
  // lifts the finger, and the block below presses again in the same call.
  if (onStick_ && deflection > 0.2f && me_ && me_->InputSpeed() < 0.01f && ++deadPushes_ > 4) {
    Lift();
  }
  if (me_ && me_->InputSpeed() >= 0.01f) deadPushes_ = 0;
  if (!onStick_) {
    deadPushes_ = 0;
    Press(anchor);
    // Set after Press, whose own Lift would clear it.
    onStick_ = true;
  }
  Vec2 d{direction.x, direction.z};
  if (engine::math::Length(Vec3(d.x, 0, d.y)) < 1e-6f) d = {0, 0};
  else d = engine::math::Normalized(d);
  // With a reach of 80 pixels, a deflection of 0.6 drags 48 and a full one 120.
  MoveTo(anchor + d * (reach * std::clamp(deflection, 0.0f, 1.0f) * (deflection >= 1 ? 1.5f : 1.0f)));
}

Vec2 BotFinger::ButtonCentre(const UIButton& button) {
  const auto c = engine::RectTransform::Of(button.sceneObject()).WorldCorners();
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

bool BotFinger::ButtonShown(const UIButton& button) {
  return button.sceneObject().ActiveInHierarchy() && !button.hidden && button.transform().LocalScale().x > 0.95f;
}

}  // namespace app
