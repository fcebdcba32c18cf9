#pragma once
// A body whose bones are transforms: each segment from a bone to one of its
// child bones is drawn as a capsule (or a box) of the given thickness, so
// an animated skeleton reads as a body. The bones are read when drawing, so
// poses written in late update (held stop-motion poses) are what is shown.
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Material.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

enum class BoneShape { Capsule, Box };

class SkinnedMeshRenderer : public Renderer {
 public:
  // Top of the skeleton; empty means the renderer's own transform.
  Ref<Transform> rootBone;
  BoneShape shape = BoneShape::Capsule;
  // Thickness of every segment, in world units.
  float boneRadius = 0.08f;
  // A bone with no child bone is drawn as a ball of this radius (0: not drawn).
  float tipRadius = 0.1f;

  const std::shared_ptr<Material>& material() const { return material_; }
  void SetMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
  }
  Material& OwnMaterial();

  // The root bone and its active descendants, depth first.
  std::vector<Transform*> Bones() const;
  Transform& RootBone() const;

  Bounds WorldBounds() const override;

 private:
  std::shared_ptr<Material> material_;
  bool ownsMaterial_ = false;
};

}  // namespace engine
