#pragma once
// What the player has found: a row of slots on a panel the player opens and
// closes, the count of items found in this level, a sound and a pulse of
// the on-screen icon when an item arrives. The candy lock takes the items
// out again (RemoveItem); the count stays.
//
// One per level, reached through `instance` (set when it first starts).
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/foundation/SFX.hpp"

class IconFX;
class InventoryItem;

class InventorySlot : public engine::Component {
 public:
  // Shows the held item's icon; disabled while the slot is empty.
  engine::Ref<engine::Image> iconImage;
  engine::Ref<InventoryItem> item;

  bool IsEmpty() const { return item.IsEmpty(); }
  InventoryItem* GetItem() const { return item.Get(); }
  void UseSlot(InventoryItem& new_item);
  void CleanSlot();
};

class Inventory : public engine::Component {
 public:
  static Inventory* instance;

  // Found candies fly to the centre of this rectangle.
  engine::Ref<engine::RectTransform> rect;
  engine::Ref<IconFX> icon;
  // The slot panel, active exactly while the inventory is open.
  engine::Ref<engine::SceneObject> content;
  std::vector<engine::Ref<InventorySlot>> slots;
  // In order of arrival.
  std::vector<engine::Ref<InventoryItem>> collectedItems;
  // Items ever added in this level; removing does not lower it.
  int CandiesCount = 0;
  SFX openSFX;
  SFX closeSFX;
  SFX addSFX;

  // Toggles the panel, with its sound.
  void Open();
  bool IsOpen() const { return isOpen; }
  // Into the first empty slot; with none empty nothing happens at all.
  void AddItem(InventoryItem& item);
  void OnItemCollected(InventoryItem& item);
  // Out of the first slot holding it; nothing when no slot does.
  void RemoveItem(InventoryItem& item);
  // Empties every slot; the count stays.
  void CleanInventory();

  void Start() override;
  void OnDestroy() override;

 private:
  bool isOpen = false;
};
