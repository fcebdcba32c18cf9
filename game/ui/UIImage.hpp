#pragma once
// A pop-up panel: a picture, a caption and a sound, shown and hidden by
// scaling `rect` like the buttons (a pop with a small overshoot, a shrink
// to nothing). The item messages are built on it: one tells that a cabinet
// was empty, the other shows the found candy and then lends its picture to
// the candy's flight into the inventory, which gives it back through
// ResetContent.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class AudioSource;
class Image;
class RectTransform;
class Text;
struct Sprite;
}  // namespace engine

class UIImage : public engine::Component {
 public:
  // Hidden (scaled to nothing); the designer's value is the start state.
  bool hidden = false;
  // When disabled: the picture back home and the panel scaled to nothing.
  bool resetOnDisable = false;
  // The panel that is scaled, and the home of the picture.
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::Text> description;
  // Played from the start each time the panel is shown.
  engine::Ref<engine::AudioSource> source;
  // A show or hide starts; it reaches its size (the overshoot when showing).
  engine::EventList OnDrawStart;
  engine::EventList OnDrawEnd;

  // Shows (true) or hides the panel; `duration` paces the motion (scaled
  // game time). Nothing at all on an inactive panel; nothing more when it
  // is already in that state.
  void Draw(bool draw, float duration);
  // The same, filling the panel from an item first (its `icon` sprite and
  // `description`), even when the panel is already in that state. An item
  // is anything with those two fields, the candies first of all; null
  // fills nothing.
  template <class Item>
  void Draw(bool draw, float duration, const Item* item) {
    if (item) DrawWith(draw, duration, item->icon, item->description);
    else Draw(draw, duration);
  }
  // The same with the picture and caption given directly.
  void DrawWith(bool draw, float duration, std::shared_ptr<engine::Sprite> picture, const std::string& caption);
  // The picture back into the panel, in its resting place.
  void ResetContent();
  // Switches the caption's drawing on or off.
  void DrawDescription(bool value);

  void Awake() override;
  void OnDisable() override;

 private:
  void Show(bool draw, float duration);

  engine::RoutineHandle scaleRoutine;
};
