#include "game/interactables/Interactable.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "game/player/PlayerMovement.hpp"

void Interactable::Intreract(bool) {}

void Interactable::AutoInteract() {}

bool Interactable::IsPlayer(const engine::Collider& other) { return other.sceneObject().CompareTag("Player"); }

PlayerMovement* Interactable::NoticePlayer(engine::Collider& other) {
  if (!IsPlayer(other)) return nullptr;
  if (player.IsEmpty()) {
    PlayerMovement* found = other.sceneObject().GetComponent<PlayerMovement>();
    if (!found) return nullptr;
    player = *found;
    found->SetInteractableObject(*this);
  } else if (player->InteractableObject.IsEmpty()) {
    // A neighbour whose volume the player just left let go of the player,
    // who still stands in this one.
    player->SetInteractableObject(*this);
  }
  return player.Get();
}

void Interactable::ForgetPlayer() {
  // Only itself: the player may stand at a neighbour by now.
  PlayerMovement* p = player.Get();
  if (p && p->InteractableObject.Get() == this) p->SetInteractableObject({});
  player.Reset();
}

float Interactable::AngleFromForward(engine::Vec3 direction) const {
  const engine::Vec3 forward = transform().Forward();
  const double root = std::sqrt(static_cast<double>(glm::dot(forward, forward)) *
                                static_cast<double>(glm::dot(direction, direction)));
  if (root < 1e-15) return 0;
  const double c = std::clamp(static_cast<double>(glm::dot(forward, direction)) / root, -1.0, 1.0);
  return static_cast<float>(std::acos(c)) * 57.29578f;
}
