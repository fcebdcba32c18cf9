#pragma once
// Records of what the inventory can hold. An InventoryItem is the picture
// for the slot and the pop-up, and the item's object in the scene; a Candy
// adds its colour, its dealt time value and the pop-up's text.
//
// The candy's object carries the collider by which the candy lock finds the
// record again (the component sits on that object), so the lock's rays and
// the record always agree.
#include <memory>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Sprite.hpp"

class InventoryItem : public engine::Component {
 public:
  std::shared_ptr<engine::Sprite> icon;
  // The item's object in the scene; the candy lock moves it onto its places.
  engine::Ref<engine::Transform> objectTransform;
};

class Candy : public InventoryItem {
 public:
  // The colour; the candy's clock paints its hint arrow with it.
  std::shared_ptr<engine::Material> material;
  // Dealt at level start, counting from 1: the number of the lock place
  // where the candy belongs, and the clock's hint entry timeIndex - 1.
  int timeIndex = 0;
  std::string description;
};
