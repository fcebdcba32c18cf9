/*
 * Gives a renderer its private material by cloning the shared one on first request, and its world
 * box from the mesh.
 */
#include "engine/render/MeshRenderer.hpp"

#include "engine/core/Transform.hpp"
#include "engine/render/RenderBounds.hpp"

namespace engine {

Material& MeshRenderer::OwnMaterial() {
  if (!ownsMaterial_ || !material_) {
    // With no material set, the copy starts from Material's defaults.
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *material_;
}

Bounds MeshRenderer::WorldBounds() const {
  if (!mesh) return Bounds(transform().Position(), {0, 0, 0});
  return TransformBounds(mesh->bounds(), transform().LocalToWorld());
}

}  // namespace engine
