#pragma once
// A headless world with one overlay canvas and helpers to lay out elements.
#include <string>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace uitest {

using namespace engine;

struct UiWorld {
  World world{WorldOptions{1.0 / 60}};
  InputSystem& input = world.GetSystem<InputSystem>();
  Canvas* canvas = nullptr;

  // At 1920 x 1080 with the default reference, canvas units are pixels.
  explicit UiWorld(Vec2 screen = {1920, 1080}) {
    input.SetScreenSize(screen);
    canvas = &world.CreateObject("Canvas").AddComponent<Canvas>();
  }

  UISystem& ui() { return world.GetSystem<UISystem>(); }

  // An element pinned by its centre at `anchored` from the parent's centre.
  RectTransform& Element(const std::string& name, Vec2 anchored, Vec2 size, Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent ? parent : &canvas->transform());
    RectTransform& r = RectTransform::Of(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(anchored);
    return r;
  }

  Image& ImageAt(const std::string& name, Vec2 anchored, Vec2 size, Transform* parent = nullptr) {
    return Element(name, anchored, size, parent).sceneObject().AddComponent<Image>();
  }

  void Press(Vec2 p, int id = 0) { Send(PointerEvent::Type::Press, p, id); }
  void Move(Vec2 p, int id = 0) { Send(PointerEvent::Type::Move, p, id); }
  void Release(Vec2 p, int id = 0) { Send(PointerEvent::Type::Release, p, id); }
  void Send(PointerEvent::Type type, Vec2 p, int id) {
    input.QueuePointer({type, p, id});
    world.Step();
  }
};

inline Vec2 XY(Vec3 v) { return {v.x, v.y}; }

}  // namespace uitest
