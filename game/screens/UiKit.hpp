#pragma once
// Builders for the level's interface on a 1920 x 1080 canvas: plain
// rectangles, pictures, labels in DejaVu and the game's buttons, so the
// HUD, the pause screen and the catch screens share one look.
//
// Positions are anchored: `anchor` is a point of the parent (0..1 on each
// axis) and `pos` the element's centre from it, in canvas units.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
struct Sprite;
}  // namespace engine
class UIButton;

namespace uikit {

// The palette of the screens: bone-white text on near-black, blood red.
inline constexpr engine::Color kInk{0.9f, 0.86f, 0.8f, 1};
inline constexpr engine::Color kDimInk{0.62f, 0.58f, 0.55f, 1};
inline constexpr engine::Color kBlood{0.72f, 0.06f, 0.05f, 1};
inline constexpr engine::Color kPanel{0.06f, 0.05f, 0.055f, 0.94f};
inline constexpr engine::Color kFace{0.17f, 0.15f, 0.15f, 1};
inline constexpr engine::Color kFaceLit{0.32f, 0.12f, 0.11f, 1};
inline constexpr engine::Color kEdge{0.45f, 0.1f, 0.09f, 1};

engine::RectTransform& Rect(engine::World& w, const std::string& name, engine::Transform& parent,
                            engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size);
// Fills the parent.
engine::RectTransform& Stretch(engine::World& w, const std::string& name, engine::Transform& parent);
// A picture on `r`; no sprite draws a plain colour. Pictures do not take
// the pointer unless `touch`.
engine::Image& Picture(engine::RectTransform& r, engine::Color color, std::shared_ptr<engine::Sprite> sprite = nullptr,
                       bool touch = false);
engine::Text& Label(engine::RectTransform& r, const std::string& text, int size, engine::Color color,
                    bool bold = false, engine::TextAnchor align = engine::TextAnchor::MiddleCenter);

// A row telling the keys: hidden on a touch screen, unless a keyboard has
// been used there.
engine::Text& KeysLabel(engine::RectTransform& r, const std::string& text, int size);

// A border of `width` inside `r`'s edges, as four strips: a filled panel
// under a fill would be blended twice over, which a software rasteriser
// pays for on every pixel.
void Border(engine::World& w, engine::RectTransform& r, engine::Color color, float width);
// A panel: a fill with a border.
engine::Image& Panel(engine::World& w, engine::RectTransform& r, engine::Color fill, engine::Color edge, float width);

struct ButtonLook {
  engine::Color face = kFace;
  engine::Color edge = kEdge;
  engine::Color ink = kInk;
  // "circle" for round buttons; null for square ones.
  std::shared_ptr<engine::Sprite> shape;
  int fontSize = 48;
  // Builds what lies under the base and the face (a progress ring round a
  // button), on the button's root.
  std::function<void(engine::RectTransform& root)> underlay;
};

// A button whose face (with `label`) sinks into a darker base when held.
// Shown from the start unless `hidden`. The whole rectangle takes the
// pointer.
UIButton& Button(engine::World& w, const std::string& name, engine::Transform& parent, engine::Vec2 anchor,
                 engine::Vec2 pos, engine::Vec2 size, const std::string& label, const ButtonLook& look, bool hidden);
// The button's face picture, to recolour it (keyboard focus).
engine::Image& FaceOf(UIButton& button);

}  // namespace uikit
