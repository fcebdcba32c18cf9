#include "game/screens/HudContent.hpp"

#include <string>
#include <utility>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/screens/UiKit.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/ui/IconFX.hpp"
#include "game/ui/PadHold.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"

using engine::Color;
using engine::Vec2;

namespace {

// Hearts for the catches the player can still take: the lives the manager
// keeps plus the one being played; lost ones stay as outlines.
class LivesDisplay : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  engine::Ref<engine::Text> hearts;

  void Update() override {
    const int left = manager->PlayerLifes() + 1;
    if (left == shown_) return;
    shown_ = left;
    if (total_ < left) total_ = left;
    std::string s;
    for (int i = 0; i < total_; ++i) s += i < left ? "\u2665" : "\u2661";
    hearts->text = s;
  }

 private:
  int shown_ = -1;
  int total_ = 0;
};

// A touch on the inventory's icon opens or closes its row of slots.
class InventoryToggle : public engine::Component, public engine::IPointerDownHandler {
 public:
  engine::Ref<Inventory> inventory;
  void OnPointerDown(const engine::PointerEventData&) override { inventory->Open(); }
};

}  // namespace

void BuildHud(engine::World& w, engine::Transform& hud, GameManager& gm, LevelScreens& screens) {
  using uikit::Picture;
  using uikit::Rect;

  // Lives, top left.
  engine::RectTransform& lives = Rect(w, "Lives", hud, {0, 1}, {260, -78}, {420, 100});
  engine::Text& hearts = uikit::Label(lives, "", 76, uikit::kBlood, false, engine::TextAnchor::MiddleLeft);
  LivesDisplay& display = lives.sceneObject().AddComponent<LivesDisplay>();
  display.manager = gm;
  display.hearts = hearts;

  // The inventory, bottom centre between the thumbs (the escape timer has
  // the top): a candy icon that pulses when an item arrives and opens and
  // closes the row of five slots beside it when touched. Only the icon takes
  // the finger, so the joystick's half still gets it round the row.
  engine::RectTransform& inventory = Rect(w, "Inventory", hud, {0.5f, 0}, {0, 84}, {760, 120});
  engine::RectTransform& bag = Rect(w, "Inventory Icon", inventory.transform(), {0.5f, 0.5f}, {-330, 0}, {84, 84});
  engine::Image& candy = Picture(bag, Color(0.75f, 0.12f, 0.16f, 1), engine::Sprite::Named("circle"), true);
  for (float side : {-1.0f, 1.0f}) {
    engine::RectTransform& wrap = Rect(w, "Wrapper", bag.transform(), {0.5f, 0.5f}, {side * 50, 0}, {34, 34});
    Picture(wrap, Color(0.85f, 0.75f, 0.7f, 1), engine::Sprite::Named("circle"), true);
  }
  Picture(Rect(w, "Glint", bag.transform(), {0.5f, 0.5f}, {-14, 16}, {22, 22}), Color(1, 1, 1, 0.7f),
          engine::Sprite::Named("circle"));
  IconFX& pulse = bag.sceneObject().AddComponent<IconFX>();
  pulse.image = candy;
  pulse.scaleAmount = 0.25f;
  pulse.fxDuration = 0.2f;
  pulse.fxColor = Color(1, 0.9f, 0.6f, 1);
  screens.inventoryIcon = &pulse;

  engine::RectTransform& row = Rect(w, "Slots", inventory.transform(), {0.5f, 0.5f}, {50, 0}, {600, 120});
  Inventory& items = inventory.sceneObject().AddComponent<Inventory>();
  items.rect = bag;
  items.icon = pulse;
  items.content = row.sceneObject();
  items.openSFX.clip = {sounds::ButtonClick()};
  items.closeSFX.clip = {sounds::ButtonClick()};
  items.addSFX.clip = {sounds::Pickup()};
  for (int i = 0; i < 5; ++i) {
    engine::RectTransform& slot = Rect(w, "Slot " + std::to_string(i + 1), row.transform(), {0.5f, 0.5f},
                                       {-250.0f + 112.0f * static_cast<float>(i) + 20, 0}, {100, 100});
    uikit::Panel(w, slot, Color(0, 0, 0, 0.55f), Color(0.45f, 0.1f, 0.09f, 0.8f), 4);
    engine::RectTransform& held = uikit::Rect(w, "Item", slot.transform(), {0.5f, 0.5f}, {0, 0}, {80, 80});
    InventorySlot& place = slot.sceneObject().AddComponent<InventorySlot>();
    place.iconImage = Picture(held, Color::White());
    place.iconImage->SetEnabled(false);
    items.slots.push_back(place);
    screens.inventorySlots.push_back(&slot);
  }
  screens.inventory = &items;
  bag.sceneObject().AddComponent<InventoryToggle>().inventory = items;

  // Pause, top right: two bars on a round face.
  uikit::ButtonLook round;
  round.shape = engine::Sprite::Named("circle");
  UIButton& pause = uikit::Button(w, "Pause Button", hud, {1, 1}, {-100, -100}, {130, 130}, "", round, false);
  for (float x : {-17.0f, 17.0f})
    Picture(Rect(w, "Bar", pause.buttonRect->transform(), {0.5f, 0.5f}, {x, 0}, {18, 56}), uikit::kInk);
  pause.onPointerUp.AddListener([&gm] {
    if (!gm.IsPaused()) gm.PauseGame();
  });
  screens.pauseButton = &pause;

  // The thumb's buttons, bottom right; the interactables show them. The
  // hold-to-open progress fills a ring round the interact button.
  uikit::ButtonLook use = round;
  use.fontSize = 54;
  UIBar* bar = nullptr;
  use.underlay = [&w, &bar](engine::RectTransform& root) {
    engine::RectTransform& ring = uikit::Rect(w, "Progress", root.transform(), {0.5f, 0.5f}, {0, 0}, {300, 300});
    engine::Image& fill = Picture(ring, Color(0.95f, 0.8f, 0.35f, 0.95f), engine::Sprite::Named("circle"));
    fill.type = engine::Image::Type::Filled;
    fill.fillMethod = engine::Image::FillMethod::Radial360;
    fill.fillOrigin = 2;  // from the top, clockwise
    fill.SetFillAmount(0);
    bar = &ring.sceneObject().AddComponent<UIBar>();
    bar->image = fill;
  };
  screens.interactButton = &uikit::Button(w, "Interact Button", hud, {1, 0}, {-220, 240}, {240, 240}, "USE", use, true);
  screens.progress = bar;
  uikit::ButtonLook look = round;
  look.fontSize = 40;
  screens.lookButton = &uikit::Button(w, "Look Button", hud, {1, 0}, {-520, 170}, {190, 190}, "LOOK", look, true);
  // A gamepad's A holds USE and Y holds LOOK; on the keyboard, E and Q.
  struct Hold {
    UIButton* button;
    engine::PadButton pad;
    engine::Key key;
  };
  for (const Hold& h : {Hold{screens.interactButton, engine::PadButton::A, engine::Key::E},
                        Hold{screens.lookButton, engine::PadButton::Y, engine::Key::Q}}) {
    PadHold& hold = h.button->sceneObject().AddComponent<PadHold>();
    hold.button = h.pad;
    hold.key = h.key;
    hold.target = *h.button;
  }
}
