/*
 * Walks the live bone transforms afresh on each call, for the bone list and for the bounds built
 * from it.
 */
#include "engine/render/SkinnedMeshRenderer.hpp"

#include "engine/core/SceneObject.hpp"

namespace engine {
namespace {

// An inactive bone cuts off its whole subtree, and an inactive root gives an empty list.
void Collect(Transform& t, std::vector<Transform*>& out) {
  if (!t.sceneObject().ActiveInHierarchy()) return;
  out.push_back(&t);
  for (Transform* child : t.Children()) Collect(*child, out);
}

}  // namespace

Material& SkinnedMeshRenderer::OwnMaterial() {
  // Cloning keeps edits away from others sharing the material; SetMaterial clears the flag, so the
  // next call clones again.
  if (!ownsMaterial_ || !material_) {
    material_ = material_ ? material_->Clone() : std::make_shared<Material>();
    ownsMaterial_ = true;
  }
  return *material_;
}

Transform& SkinnedMeshRenderer::RootBone() const {
  Transform* root = rootBone.Get();
  return root ? *root : transform();
}

std::vector<Transform*> SkinnedMeshRenderer::Bones() const {
  std::vector<Transform*> out;
  Collect(RootBone(), out);
  return out;
}

Bounds SkinnedMeshRenderer::WorldBounds() const {
  std::vector<Transform*> bones = Bones();
  if (bones.empty()) return Bounds(transform().Position(), {0, 0, 0});
  Bounds b(bones[0]->Position(), {0, 0, 0});
  for (Transform* t : bones) b.Encapsulate(t->Position());
  // Bone positions mark only the centre lines.
  float pad = std::max(boneRadius, tipRadius);
  b.extents += Vec3{pad, pad, pad};
  return b;
}

}  // namespace engine
