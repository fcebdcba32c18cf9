/*
 * Sets up the world that the item tests share and wires it together in its constructor: the player
 * rig first, then the floor, the noise pool, the HUD and finally the manager. The HUD pieces are
 * handed to the player only once they exist. A test then adds its own items, usually inside a
 * BuildScope, and moves time on with Steps or Key. Nothing happens between those calls, so a test
 * can count frames exactly.
 */
#pragma once
// A player on a floor with the HUD pieces the items drive (interact and
// look buttons, the progress bar, the two pop-ups, an inventory of five
// slots), a noise pool and an item manager with no items yet; tests add the
// real cabinets, clocks, candies and lock from the level's content.
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/scenes/ItemContent.hpp"
#include "game/art/Layers.hpp"
#include "game/scenes/LevelLook.hpp"
#include "game/scenes/NoiseContent.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/ui/IconFX.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"
#include "game/ui/UIImage.hpp"
#include "tests/game/player/PlayerRig.hpp"

struct ItemsFixture {
  engine::World world;
  PlayerRig rig;
  // These pointers refer to objects that live in the world above, so they hold only as long as the
  // fixture does, and the fixture deletes none of them itself.
  engine::Transform* hud = nullptr;
  UIButton* interact = nullptr;
  UIButton* look = nullptr;
  UIBar* bar = nullptr;
  engine::Image* barImage = nullptr;
  UIImage* emptyPopUp = nullptr;
  UIImage* candyPopUp = nullptr;
  Inventory* inventory = nullptr;
  ItemManager* manager = nullptr;
  // Tests pass these same values to the builders and read them again in their expectations, so an
  // angle is not written down twice.
  ItemValues values;

  // At the default frame time 30 steps are half a second. The frame counts in the tests rest on
  // this.
  explicit ItemsFixture(double frameTime = 1.0 / 60) : world(engine::WorldOptions{frameTime}) {
    world.GetSystem<engine::InputSystem>().SetScreenSize({1920, 1080});
    rig = PlayerRig::Build(world, {0, 0.02f, 0});
    // The scope stays open to the end of the constructor, so it covers the wiring of the fields as
    // well as the creation of the objects.
    engine::World::BuildScope build(world);
    auto& floor = world.CreateObject("Floor");
    floor.SetLayer(layers::Ground);
    floor.transform().SetPosition({0, -0.05f, 0});
    // Half the 0.1 height above a centre at -0.05 puts the top of the floor at y = 0, just under
    // the player's start at 0.02. It reaches 10 units each way from the origin.
    floor.AddComponent<engine::BoxCollider>().size = {20, 0.1f, 20};
    BuildNoizeVizualisator(world, NoizeVizualisatorValues{});
    // The close-ups switch the screen effects to their clear view.
    BuildLevelLook(world, LevelData{});

    auto& canvas = world.CreateObject("HUD Canvas");
    canvas.AddComponent<engine::Canvas>();
    // Must be set before the first call to Element, which parents to it by default.
    hud = &canvas.transform();
    interact = &Button("Interact", {700, -300});
    look = &Button("Look", {500, -300});
    auto& barObject = Element("Progress", {0, -200}, {400, 30});
    barImage = &barObject.sceneObject().AddComponent<engine::Image>();
    barImage->type = engine::Image::Type::Filled;
    bar = &barObject.sceneObject().AddComponent<UIBar>();
    bar->image = *barImage;
    emptyPopUp = &PopUp("Empty Pop-up");
    candyPopUp = &PopUp("Candy Pop-up");

    auto& invRect = Element("Inventory", {-700, 400}, {120, 120});
    auto& iconImage = invRect.sceneObject().AddComponent<engine::Image>();
    auto& iconFx = invRect.sceneObject().AddComponent<IconFX>();
    iconFx.image = iconImage;
    inventory = &invRect.sceneObject().AddComponent<Inventory>();
    inventory->rect = invRect;
    inventory->icon = iconFx;
    auto& content = Element("Slots", {0, -120}, {600, 100}, &invRect.transform());
    inventory->content = content.sceneObject();
    for (int i = 0; i < 5; ++i) {
      // The slots stand at x = -240, -120, 0, 120 and 240. At 100 wide they leave gaps of 20 and
      // fit the 600 of the content.
      auto& slotRect = Element("Slot", {-240.0f + 120.0f * i, 0}, {100, 100}, &content.transform());
      auto& slot = slotRect.sceneObject().AddComponent<InventorySlot>();
      slot.iconImage = slotRect.sceneObject().AddComponent<engine::Image>();
      // An empty slot shows no icon, the same state a slot returns to when its item is removed.
      slot.iconImage->SetEnabled(false);
      inventory->slots.push_back(slot);
    }

    rig.player->interactButton = *interact;
    rig.player->lookButton = *look;
    rig.player->progress = *bar;
    manager = &world.CreateObject("Item Manager").AddComponent<ItemManager>();
    manager->emptyPopUp = *emptyPopUp;
    manager->candyPopUp = *candyPopUp;
  }
  // The time scale is static and outlives this world, so a scale changed during one test would
  // carry over into the next.
  ~ItemsFixture() { engine::Time::SetTimeScale(1); }

  // Without a parent the element goes straight under the HUD canvas. The position is the anchored
  // one, relative to the parent and not to the world.
  engine::RectTransform& Element(const char* name, engine::Vec2 at, engine::Vec2 size,
                                 engine::Transform* parent = nullptr) {
    auto& o = world.CreateObject(name, parent ? parent : hud);
    auto& r = engine::RectTransform::Of(o);
    r.SetSizeDelta(size);
    r.SetAnchoredPosition(at);
    return r;
  }
  UIButton& Button(const char* name, engine::Vec2 at) {
    auto& r = Element(name, at, {160, 160});
    r.sceneObject().AddComponent<engine::Image>();
    return r.sceneObject().AddComponent<UIButton>();
  }
  // Starts hidden, with the icon and the description as children, so they move along with the
  // pop-up.
  UIImage& PopUp(const char* name) {
    auto& r = Element(name, {0, 100}, {500, 300});
    auto& icon = Element("Icon", {0, 40}, {150, 150}, &r.transform());
    auto& text = Element("Description", {0, -100}, {480, 60}, &r.transform());
    auto& p = r.sceneObject().AddComponent<UIImage>();
    p.hidden = true;
    p.rect = r;
    p.icon = icon.sceneObject().AddComponent<engine::Image>();
    p.description = text.sceneObject().AddComponent<engine::Text>();
    return p;
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step();
  }
  // Takes two frames, one with the key down and one with it up, which a test counting frames has
  // to allow for. To hold a key, queue only the press.
  void Key(engine::Key key) {
    world.GetSystem<engine::InputSystem>().QueueKey(key, true);
    world.Step();
    world.GetSystem<engine::InputSystem>().QueueKey(key, false);
    world.Step();
  }
};
