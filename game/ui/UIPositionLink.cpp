/*
 * Sets rect's world position from the target each frame; while the target is inactive, rect is
 * left where it was.
 */
#include "game/ui/UIPositionLink.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/RectTransform.hpp"

void UIPositionLink::Update() {
  engine::RectTransform& followed = *target;
  if (!followed.sceneObject().ActiveInHierarchy()) return;
  rect->transform().SetPosition(followed.transform().Position() + offset);
}
