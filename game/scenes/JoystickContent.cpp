#include "game/scenes/JoystickContent.hpp"

#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/player/KeyboardJoystick.hpp"

namespace {

engine::RectTransform& Element(engine::World& world, const char* name, engine::Transform& parent) {
  return engine::RectTransform::Of(world.CreateObject(name, &parent));
}

}  // namespace

MovePad& BuildJoystick(engine::World& world, engine::Transform& canvas, const MovePadValues& values) {
  engine::RectTransform& area = Element(world, "Joystick Area", canvas);
  area.SetAnchors({0, 0}, {0.5f, 1});
  area.SetSizeDelta({0, 0});
  area.SetAnchoredPosition({0, 0});
  // Invisible, but it must take the press anywhere on the left half.
  auto& hit = area.sceneObject().AddComponent<engine::Image>();
  hit.color = engine::Color(0, 0, 0, 0);

  // A thumb's reach from the lower-left corner; in canvas units, so it
  // keeps its place as the screen changes.
  engine::RectTransform& rest = Element(world, "Rest Point", area.transform());
  rest.SetAnchors({0, 0}, {0, 0});
  rest.SetSizeDelta({0, 0});
  rest.SetAnchoredPosition({260, 260});

  const float radius = values.dragRadius;
  engine::RectTransform& ring = Element(world, "Outline", area.transform());
  ring.SetSize({radius * 2.6f, radius * 2.6f});
  ring.SetAnchoredPosition({0, 0});
  auto& ringImage = ring.sceneObject().AddComponent<engine::Image>();
  ringImage.sprite = engine::Sprite::Named("ring");
  ringImage.color = engine::Color(1, 1, 1, 0.55f);
  // The area takes the pointer; the ring and knob only show it.
  ringImage.raycastTarget = false;

  engine::RectTransform& knob = Element(world, "Stick", ring.transform());
  knob.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  knob.SetSize({radius * 1.2f, radius * 1.2f});
  knob.SetAnchoredPosition({0, 0});
  auto& knobImage = knob.sceneObject().AddComponent<engine::Image>();
  knobImage.sprite = engine::Sprite::Named("circle");
  knobImage.color = engine::Color(1, 1, 1, 0.75f);
  knobImage.raycastTarget = false;

  MovePad& pad = area.sceneObject().AddComponent<MovePad>();
  pad.canvas = engine::RectTransform::Of(canvas.sceneObject());
  pad.outline = ring;
  pad.stick = knob;
  pad.dragRadius = radius;

  auto& keys = area.sceneObject().AddComponent<KeyboardJoystick>();
  keys.pad = pad;
  keys.restPoint = rest.transform();
  return pad;
}
