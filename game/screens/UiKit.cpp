/*
 * Makes the objects and components of the interface and hands back references, so the caller can
 * go on adjusting what was built. Rect and Stretch create and place an object, Picture and Label
 * put something to draw on it, and Border, Panel and Button are put together from these. Parts are
 * created from back to front. Button and FaceOf share the child name "Fill", which tells a round
 * face from a square one.
 */
#include "game/screens/UiKit.hpp"

#include "engine/input/Input.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/ui/UIButton.hpp"

namespace {

// Keeps a row of keys out of sight where there are none to press.
class ShownWithKeys : public engine::Component {
 public:
  engine::Ref<engine::Text> text;
  void Update() override {
    const engine::InputSystem& input = engine::Input::System();
    // Asked every frame, so on a touch screen the row appears as soon as a keyboard has been used.
    const bool shown = !input.IsTouchScreen() || input.KeyboardUsed();
    // Switches the text alone, not its object, because this component sits on the same object and
    // has to go on updating.
    if (text->enabled() != shown) text->SetEnabled(shown);
  }
};

}  // namespace

namespace uikit {

engine::Text& KeysLabel(engine::RectTransform& r, const std::string& text, int size) {
  engine::Text& label = Label(r, text, size, kDimInk);
  r.sceneObject().AddComponent<ShownWithKeys>().text = label;
  return label;
}

engine::RectTransform& Rect(engine::World& w, const std::string& name, engine::Transform& parent,
                            engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size) {
  engine::RectTransform& r = engine::RectTransform::Of(w.CreateObject(name, &parent));
  // Both anchors on one point, so the size delta is the whole size, whatever the parent's size.
  r.SetAnchors(anchor, anchor);
  r.SetSizeDelta(size);
  r.SetAnchoredPosition(pos);
  return r;
}

engine::RectTransform& Stretch(engine::World& w, const std::string& name, engine::Transform& parent) {
  engine::RectTransform& r = engine::RectTransform::Of(w.CreateObject(name, &parent));
  r.SetAnchors({0, 0}, {1, 1});
  // With the anchors on opposite corners the size delta is added to the parent's size: 0 fills it,
  // and -8 leaves 4 free on each side.
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
  return r;
}

// A fully clear colour with `touch` makes an unseen touch area, as on a button's root and a
// slider's track.
engine::Image& Picture(engine::RectTransform& r, engine::Color color, std::shared_ptr<engine::Sprite> sprite,
                       bool touch) {
  engine::Image& img = r.sceneObject().AddComponent<engine::Image>();
  img.color = color;
  img.sprite = std::move(sprite);
  img.raycastTarget = touch;
  return img;
}

engine::Text& Label(engine::RectTransform& r, const std::string& text, int size, engine::Color color, bool bold,
                    engine::TextAnchor align) {
  engine::Text& t = r.sceneObject().AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = color;
  t.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
  t.alignment = align;
  // A press on the words must reach the button or track beneath them.
  t.raycastTarget = false;
  return t;
}

void Border(engine::World& w, engine::RectTransform& r, engine::Color color, float width) {
  struct Strip {
    engine::Vec2 min, max, size;
  };
  // Top and bottom run the full width; the sides are shorter by both, so no corner is drawn twice.
  // On a 1300 x 980 panel with a width of 4 that is 1300 x 4 and 4 x 972.
  const Strip strips[] = {{{0, 1}, {1, 1}, {0, width}},
                          {{0, 0}, {1, 0}, {0, width}},
                          {{0, 0}, {0, 1}, {width, -2 * width}},
                          {{1, 0}, {1, 1}, {width, -2 * width}}};
  for (const Strip& s : strips) {
    engine::RectTransform& e = engine::RectTransform::Of(w.CreateObject("Edge", &r.transform()));
    e.SetAnchors(s.min, s.max);
    // On the axis where both anchors meet, the pivot goes to that same edge, so the strip grows
    // inward: the top strip has pivot y 1 and hangs down from the top.
    e.SetPivot({s.min.x == s.max.x ? s.min.x : 0.5f, s.min.y == s.max.y ? s.min.y : 0.5f});
    e.SetSizeDelta(s.size);
    e.SetAnchoredPosition({0, 0});
    Picture(e, color);
  }
}

engine::Image& Panel(engine::World& w, engine::RectTransform& r, engine::Color fill, engine::Color edge, float width) {
  engine::Image& img = Picture(r, fill);
  Border(w, r, edge, width);
  return img;
}

UIButton& Button(engine::World& w, const std::string& name, engine::Transform& parent, engine::Vec2 anchor,
                 engine::Vec2 pos, engine::Vec2 size, const std::string& label, const ButtonLook& look, bool hidden) {
  // The root takes the pointer and is scaled to show and hide; the base
  // stays put under the face, so a press reads as the face going down.
  engine::RectTransform& root = Rect(w, name, parent, anchor, pos, size);
  Picture(root, engine::Color(0, 0, 0, 0), nullptr, true);
  if (look.underlay) look.underlay(root);
  // The face stands 5 above the root's centre and pressOffset is -10, so a round face pressed by
  // that much lands exactly on its base, 5 below.
  const float depth = 10;
  const engine::Color base = look.edge * engine::Color(0.5f, 0.5f, 0.5f, 1);
  engine::RectTransform* face = nullptr;
  if (look.shape) {
    // Round: the base a disc under the face, the rim a disc behind the fill.
    Picture(Rect(w, "Base", root.transform(), {0.5f, 0.5f}, {0, -depth / 2}, size), base, look.shape);
    face = &Rect(w, "Face", root.transform(), {0.5f, 0.5f}, {0, depth / 2}, size);
    Picture(*face, look.edge, look.shape);
    engine::RectTransform& inner = Stretch(w, "Fill", face->transform());
    // Leaves a rim of 4 all round, as wide as the square button's border.
    inner.SetSizeDelta({-8, -8});
    Picture(inner, look.face, look.shape);
  } else {
    // Square: only the base's lip below the face is ever seen.
    Picture(Rect(w, "Base", root.transform(), {0.5f, 0.5f}, {0, -size.y / 2}, {size.x, 2 * depth}), base);
    face = &Rect(w, "Face", root.transform(), {0.5f, 0.5f}, {0, depth / 2}, size);
    Panel(w, *face, look.face, look.edge, 4);
  }
  // A child of the face, so the words sink with it.
  if (!label.empty()) Label(Stretch(w, "Label", face->transform()), label, look.fontSize, look.ink, true);

  UIButton& b = root.sceneObject().AddComponent<UIButton>();
  b.hidden = hidden;
  b.buttonRect = *face;
  b.pressOffset = {0, -depth};
  b.clickSFX.clip = {sounds::ButtonClick()};
  b.clickSFX.volume = 0.6f;
  return b;
}

engine::Image& FaceOf(UIButton& button) {
  // A round face's fill is a child of its own; a square face is its fill.
  engine::SceneObject& face = button.buttonRect->sceneObject();
  // A square face has only "Edge" strips and perhaps a "Label" below it, so the search finds
  // nothing and the face's own picture is returned. For a round one that picture would be the rim.
  for (engine::Transform* c : face.transform().Children())
    if (c->sceneObject().Name() == "Fill") return *c->sceneObject().GetComponent<engine::Image>();
  return *face.GetComponent<engine::Image>();
}

}  // namespace uikit
