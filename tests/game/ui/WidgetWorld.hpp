#pragma once
// A headless world at 60 frames a second with a 1920 x 1080 overlay canvas
// (canvas units are screen pixels), and helpers to build widgets on it and
// press them like a finger.
#include <string>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/UISystem.hpp"

namespace widgettest {

using namespace engine;

inline constexpr float kFrame = 1.0f / 60;

struct WidgetWorld {
  World world{WorldOptions{1.0 / 60}};
  InputSystem& input = world.GetSystem<InputSystem>();
  Canvas* canvas = nullptr;
  const Vec2 centre{960, 540};

  WidgetWorld() {
    input.SetScreenSize({1920, 1080});
    canvas = &world.CreateObject("Canvas").AddComponent<Canvas>();
  }
  ~WidgetWorld() { Time::SetTimeScale(1); }

  // An element centred `anchored` from the canvas centre (or the parent's).
  RectTransform& Element(const std::string& name, Vec2 anchored = {0, 0}, Vec2 size = {200, 100},
                         Transform* parent = nullptr) {
    SceneObject& o = world.CreateObject(name, parent ? parent : &canvas->transform());
    RectTransform& r = RectTransform::Of(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(anchored);
    return r;
  }
  Text& TextAt(const std::string& name, Color color, Transform* parent = nullptr) {
    Text& t = Element(name, {0, 0}, {200, 100}, parent).sceneObject().AddComponent<Text>();
    t.color = color;
    return t;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  void Press(Vec2 p) {
    input.QueuePress(p);
    world.Step();
  }
  void Move(Vec2 p) {
    input.QueueMove(p);
    world.Step();
  }
  void Release(Vec2 p) {
    input.QueueRelease(p);
    world.Step();
  }
};

inline float ScaleX(const Transform& t) { return t.LocalScale().x; }

}  // namespace widgettest
