#pragma once
// Draws a mesh with a material at its object's transform. Renderers that
// share a mesh are drawn together in one batch, whatever their materials.
#include <memory>

#include "engine/render/Material.hpp"
#include "engine/render/Mesh.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material = nullptr)
      : mesh(std::move(mesh)), material_(std::move(material)) {}

  std::shared_ptr<Mesh> mesh;

  // The material as set, possibly shared with other renderers. Null draws
  // plain white.
  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
  }
  // This renderer's own copy of its material, made on the first call (so a
  // fade of one roof leaves the others that share the material alone).
  Material& OwnMaterial();

  Bounds WorldBounds() const override;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

}  // namespace engine
