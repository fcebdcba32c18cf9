#pragma once
// Base of everything that draws: a component that is drawn while it is
// enabled and its scene object is active in the hierarchy, and not
// otherwise. Switching a renderer off (SetEnabled(false)) hides it at once,
// from the next drawn frame, and costs nothing while it stays off.
#include "engine/core/Component.hpp"
#include "engine/math/Bounds.hpp"

namespace engine {

class RenderSystem;

class Renderer : public Component {
 public:
  // World-space box around what the renderer draws now (used for culling).
  virtual Bounds WorldBounds() const = 0;

  // Draw order among see-through things at the same distance: higher later.
  int sortingOrder = 0;

  // Registration with the world's render system follows enable / disable.
  // Derived renderers use OnRendererEnable / OnRendererDisable instead.
  void OnEnable() final;
  void OnDisable() final;

 protected:
  virtual void OnRendererEnable() {}
  virtual void OnRendererDisable() {}

 private:
  int registryIndex_ = -1;
  friend class RenderSystem;
};

}  // namespace engine
