/*
 * Searches the current world for the first enabled volume that has a profile, and gives null
 * without one.
 */
#include "engine/render/PostProcessVolume.hpp"

#include "engine/core/World.hpp"

namespace engine {

PostProcessVolume* PostProcessVolume::Active() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (PostProcessVolume* v : w->FindObjectsOfType<PostProcessVolume>()) {
    if (v->enabled() && v->profile) return v;
  }
  return nullptr;
}

}  // namespace engine
