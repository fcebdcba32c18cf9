/*
 * Attaches components to a scene object and keeps its active-in-hierarchy flag in step with its
 * own flag and its parent's. SetActive and a change of parent both lead to RefreshActivation,
 * which has the world activate or deactivate the components and then descends to the children.
 */
#include "engine/core/SceneObject.hpp"

#include "engine/core/World.hpp"

namespace engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() {
  // Members are destroyed after this body, so marking first makes references to them read as empty
  // during the teardown.
  transform_.MarkDead();
  for (auto& c : components_) c->MarkDead();
}

void SceneObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) throw InvalidOperation("A layer must be in 0..31.");
  layer_ = layer;
}

void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  Component& ref = *c;
  components_.push_back(std::move(c));
  world_.Register(ref);
  if (world_.IsBuilding()) {
    // The flag makes RefreshActivation leave this component to the pending list instead of
    // activating it early.
    ref.awaitingWake_ = true;
    world_.pendingWake_.push_back(&ref);
  } else if (activeInHierarchy_) {
    world_.Activate(ref);
  }
}

void SceneObject::SetActive(bool value) {
  if (activeSelf_ == value) return;
  activeSelf_ = value;
  RefreshActivation();
}

void SceneObject::OnParentChanged() { RefreshActivation(); }

void SceneObject::RefreshActivation() {
  const Transform* parent = transform_.Parent();
  bool now = activeSelf_ && (!parent || parent->sceneObject().activeInHierarchy_);
  // Children depend on this object only through this flag, so an unchanged value ends the walk.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Callbacks may change the hierarchy: walk copies.
  std::vector<Component*> comps;
  comps.reserve(components_.size());
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    // A component destroyed before it ever woke gets no callbacks.
    if (c->destroyRequested_ && !c->awoken_) continue;
    if (now) {
      if (!c->awaitingWake_) world_.Activate(*c);
    } else {
      world_.Deactivate(*c);
    }
  }
  std::vector<Transform*> children = transform_.Children();
  for (Transform* t : children) t->sceneObject().RefreshActivation();
}

}  // namespace engine
