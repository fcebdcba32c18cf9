#pragma once
// A headless HUD with the level's joystick on it, driven through the input
// system as the window would drive it.
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/scenes/JoystickContent.hpp"
#include "game/player/MovePad.hpp"

struct JoystickWorld {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  engine::InputSystem& input = world.GetSystem<engine::InputSystem>();
  MovePad* pad = nullptr;

  // At 1920 x 1080 and the default reference resolution one canvas unit is
  // one pixel; smaller screens scale the canvas down.
  explicit JoystickWorld(engine::Vec2 screen = {1920, 1080}, MovePadValues values = {}) {
    input.SetScreenSize(screen);
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& hud = world.CreateObject("HUD", &canvas.transform());
    auto& rect = engine::RectTransform::Of(hud);
    rect.SetAnchors({0, 0}, {1, 1});
    rect.SetSizeDelta({0, 0});
    pad = &BuildJoystick(world, hud.transform(), values);
    world.Step();
  }

  engine::Vec2 Knob() const { return pad->stick->AnchoredPosition(); }
  bool RingShown() const { return pad->outline->sceneObject().ActiveSelf(); }

  // `finger` is the pointer id: 0 the first finger, 1 the next.
  void Press(engine::Vec2 p, int finger = 0) { Send(engine::PointerEvent::Type::Press, p, finger); }
  void Drag(engine::Vec2 p, int finger = 0) { Send(engine::PointerEvent::Type::Move, p, finger); }
  void Release(engine::Vec2 p, int finger = 0) { Send(engine::PointerEvent::Type::Release, p, finger); }
  void Send(engine::PointerEvent::Type type, engine::Vec2 p, int finger = 0) {
    input.QueuePointer({type, p, finger});
    world.Step();
  }
  void Key(engine::Key key, bool down) {
    input.QueueKey(key, down);
    world.Step();
  }
};
