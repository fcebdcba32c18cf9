#pragma once
// One setting for a whole branch of the interface: the elements on this
// object and below it are drawn with their alpha multiplied by `alpha`
// (nested groups multiply), take the pointer only while every group above
// them is `interactable`, and stop the pointer at all only while every
// group above them `blocksRaycasts` (otherwise the pointer passes through
// to what lies behind). `ignoreParentGroups` makes this group the last one
// counted on the way up. A disabled group counts for nothing.
#include "engine/core/Component.hpp"

namespace engine {

class CanvasGroup : public Component {
 public:
  // Taken within [0, 1] when used.
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

}  // namespace engine
