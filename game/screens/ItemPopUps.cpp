/*
 * Builds two hidden message panels on the HUD and stores their addresses in the screens structure
 * for later use. One shared helper makes the frame, heading, sound source and popup component; the
 * caller then adds the icon and description, which differ in place and size. The candy's
 * description starts blank, while the empty cabinet's line is fixed here.
 */
#include "game/screens/ItemPopUps.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/screens/UiKit.hpp"
#include "game/ui/UIImage.hpp"

using engine::Color;

namespace {

// The popup component sits on the panel itself, so the caller can use its transform as the parent
// for the remaining parts.
UIImage& PopUp(engine::World& w, engine::Transform& hud, const char* name, engine::Vec2 size, const char* heading,
               engine::ClipRef sound) {
  engine::RectTransform& panel = uikit::Rect(w, name, hud, {0.5f, 0.5f}, {0, 170}, size);
  uikit::Panel(w, panel, uikit::kPanel, uikit::kEdge, 4);
  uikit::Label(uikit::Rect(w, "Heading", panel.transform(), {0.5f, 1}, {0, -56}, {size.x - 40, 70}), heading, 46,
               uikit::kInk, true)
      .wrap = false;
  engine::AudioSource& source = panel.sceneObject().AddComponent<engine::AudioSource>();
  source.clip = sound;
  source.volume = 0.7f;
  // Lets the sound play even while the audio listener is paused.
  source.ignoreListenerPause = true;
  UIImage& popup = panel.sceneObject().AddComponent<UIImage>();
  popup.hidden = true;
  popup.rect = panel;
  popup.source = source;
  return popup;
}

}  // namespace

void BuildItemPopUps(engine::World& w, engine::Transform& hud, LevelScreens& screens) {
  UIImage& candy = PopUp(w, hud, "Candy Pop-up", {640, 440}, "YOU FOUND A CANDY", sounds::PopUpChime());
  engine::RectTransform& icon = uikit::Rect(w, "Icon", candy.transform(), {0.5f, 0.5f}, {0, 10}, {170, 170});
  candy.icon = uikit::Picture(icon, Color::White(), engine::Sprite::Named("circle"));
  engine::RectTransform& text = uikit::Rect(w, "Description", candy.transform(), {0.5f, 0}, {0, 70}, {580, 100});
  candy.description = uikit::Label(text, "", 34, uikit::kDimInk);
  screens.candyPopUp = &candy;

  UIImage& empty = PopUp(w, hud, "Empty Pop-up", {560, 260}, "EMPTY", sounds::EmptyThud());
  // The mark spans -235 to -165 across the panel and the text box -160 to 240, so they sit side by
  // side with 5 units between them, inside the panel's half width of 280.
  engine::RectTransform& mark = uikit::Rect(w, "Icon", empty.transform(), {0.5f, 0.5f}, {-200, -40}, {70, 70});
  empty.icon = uikit::Picture(mark, Color(0.45f, 0.1f, 0.09f, 1), engine::Sprite::Named("ring"));
  // Smaller than the heading's pop-up text: at 36 the line filled its box
  // and ran under the mark.
  engine::RectTransform& line = uikit::Rect(w, "Description", empty.transform(), {0.5f, 0.5f}, {40, -40}, {400, 70});
  empty.description = uikit::Label(line, "Nothing in this cabinet.", 32, uikit::kDimInk);
  screens.emptyPopUp = &empty;
}
