/*
 * Turns what is drawn on a clock and along the candy lock into values a bot can decide with.
 * ReadClockFace matches materials and rotations on the clock's own parts. NextPairToFlip sorts the
 * candies by their place along the lock and picks a button from LockPairs. Nothing is kept between
 * calls, so each answer describes the scene as it stands.
 */
#include "app/BotReading.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace app {

// Without an arrow, a minute hand or a matching candy the reading comes back with a null candy and
// time 0, so a caller tests `candy` first.
ClockReading ReadClockFace(const Clock& clock) {
  ClockReading r;
  if (!clock.hintArrow || !clock.minutes || !ItemManager::instance) return r;
  // The arrow wears its candy's colour; the minute hand points at its time.
  for (const auto& c : ItemManager::instance->candies) {
    if (c && c->material == clock.hintArrow->material()) r.candy = c.Get();
  }
  if (!r.candy) return r;
  const engine::Quat hand = clock.minutes->LocalRotation();
  float bestAngle = 1e9f;
  for (std::size_t k = 0; k < clock.hintDegrees.size(); ++k) {
    // The marks are compared as yaw turned the negative way: with hintDegrees {0, 90, 180} and the
    // hand at yaw -90, k = 1 fits best and the time is 2.
    const float a = engine::math::Angle(hand, engine::math::Euler(0, -clock.hintDegrees[k], 0));
    if (a < bestAngle) {
      bestAngle = a;
      r.time = static_cast<int>(k) + 1;
    }
  }
  return r;
}

std::vector<UIButton*> LockPairs(const PlayerMovement& player) {
  std::vector<UIButton*> pairs;
  if (!player.puzzletPanel) return pairs;
  for (engine::Transform* t : player.puzzletPanel->transform().Children()) {
    if (auto* b = t->sceneObject().GetComponent<UIButton>()) pairs.push_back(b);
  }
  return pairs;
}

UIButton* NextPairToFlip(const CandyLock& lock, const PlayerMovement& player,
                         const std::function<int(const Candy*)>& timeOf) {
  if (lock.isFlipping || !player.puzzletPanel) return nullptr;
  const ItemManager* items = ItemManager::instance;
  if (!items) return nullptr;
  // The candies along the lock from the player's left (the player faces the
  // lock's back, so its +x is on the left).
  std::vector<const Candy*> order;
  for (const auto& c : items->candies) {
    if (c) order.push_back(c.Get());
  }
  const engine::Vec3 left = lock.tform->Right();
  std::sort(order.begin(), order.end(), [&](const Candy* a, const Candy* b) {
    return engine::math::Dot(a->transform().Position(), left) > engine::math::Dot(b->transform().Position(), left);
  });
  const std::vector<UIButton*> pairs = LockPairs(player);
  for (std::size_t i = 0; i + 1 < order.size() && i < pairs.size(); ++i) {
    // Equal times count as in order, so two candies with the same value are never flipped back and
    // forth. Times 3, 1, 2 give pair 0 first; once those two have changed places, 1, 3, 2 gives
    // pair 1.
    if (timeOf(order[i]) <= timeOf(order[i + 1])) continue;
    return pairs[i];
  }
  return nullptr;
}

}  // namespace app
