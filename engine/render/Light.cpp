/*
 * Enters a light in its world's RenderSystem on enable and takes it out on disable, if that system
 * still exists.
 */
#include "engine/render/Light.hpp"

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

void Light::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }

void Light::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

}  // namespace engine
