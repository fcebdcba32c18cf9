/*
 * Adds a renderer to its world's render system on enable and removes it on disable, before the
 * derived hook.
 */
#include "engine/render/Renderer.hpp"

#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

void Renderer::OnEnable() {
  world().GetSystem<RenderSystem>().Register(*this);
  OnRendererEnable();
}

void Renderer::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(*this);
  OnRendererDisable();
}

}  // namespace engine
