/*
 * Answers the lock's two questions about a place by casting rays at colliders, so no record of the
 * contents has to be kept in step when candies are set or swapped.
 */
#include "game/interactables/CandyLockChecker.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "game/interactables/InventoryItem.hpp"

bool CandyLockChecker::IsEmpty() const {
  // Whatever collider the line meets makes the place count as taken, candy or not.
  return !engine::Physics::Linecast(transform().Position(), slotPlace->Position());
}

bool CandyLockChecker::IsEqual() const {
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(transform().Position(), -engine::math::kUp, hit, checkDistance)) return false;
  const Candy* candy = hit.collider->sceneObject().GetComponent<Candy>();
  return candy != nullptr && candy->timeIndex == index;
}
