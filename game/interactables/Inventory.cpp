/*
 * Keeps the slots and the list of collected items in step as candies arrive and leave. AddItem and
 * RemoveItem change both together, while CandiesCount only grows. Start publishes the instance
 * that other code uses, so it must run before they reach for it.
 */
#include "game/interactables/Inventory.hpp"

#include <algorithm>

#include "engine/core/SceneObject.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/OneShot.hpp"
#include "game/ui/IconFX.hpp"

Inventory* Inventory::instance = nullptr;

void InventorySlot::UseSlot(InventoryItem& new_item) {
  item = new_item;
  iconImage->sprite = new_item.icon;
  iconImage->SetEnabled(true);
}

void InventorySlot::CleanSlot() {
  item.Reset();
  iconImage->SetEnabled(false);
  iconImage->sprite.reset();
}

void Inventory::Start() {
  instance = this;
  if (content) content->SetActive(isOpen);
}

void Inventory::OnDestroy() {
  // Clears the pointer only if it is still this one, so a newer inventory that has already started
  // keeps its place.
  if (instance == this) instance = nullptr;
}

void Inventory::Open() {
  isOpen = !isOpen;
  PlayOneShot(isOpen ? openSFX : closeSFX);
  content->SetActive(isOpen);
}

void Inventory::AddItem(InventoryItem& item) {
  for (auto& slot : slots) {
    if (!slot->IsEmpty()) continue;
    collectedItems.push_back(item);
    ++CandiesCount;
    slot->UseSlot(item);
    OnItemCollected(item);
    icon->StartFX();
    return;
  }
}

void Inventory::OnItemCollected(InventoryItem&) { PlayOneShot(addSFX); }

void Inventory::RemoveItem(InventoryItem& item) {
  for (auto& slot : slots) {
    // Items are matched by address, so another candy with the same values is not taken by mistake.
    if (slot->GetItem() != &item) continue;
    slot->CleanSlot();
    auto it = std::find_if(collectedItems.begin(), collectedItems.end(),
                           [&](const engine::Ref<InventoryItem>& r) { return r.Get() == &item; });
    if (it != collectedItems.end()) collectedItems.erase(it);
    return;
  }
}

void Inventory::CleanInventory() {
  for (auto& slot : slots) slot->CleanSlot();
  collectedItems.clear();
}
