#include "engine/render/PostProcessVolume.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/World.hpp"

namespace engine {
namespace {

// Active and enabled volumes of every world, in the order they were enabled.
std::vector<PostProcessVolume*>& Enabled() {
  static std::vector<PostProcessVolume*> volumes;
  return volumes;
}

}  // namespace

PostProcessVolume* PostProcessVolume::Active() {
  World* w = World::CurrentOrNull();
  if (!w) return nullptr;
  for (PostProcessVolume* v : Enabled()) {
    if (&v->world() == w && v->profile) return v;
  }
  return nullptr;
}

void PostProcessVolume::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void PostProcessVolume::OnDisable() { std::erase(Enabled(), this); }

PostProcessVolume::~PostProcessVolume() { std::erase(Enabled(), this); }

}  // namespace engine
