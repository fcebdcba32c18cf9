/*
 * Looks up an element's rectangle and canvas afresh on each call, so no stored pointer goes stale
 * when objects are re-parented.
 */
#include "engine/ui/Graphic.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

void Graphic::Awake() { RectTransform::Of(sceneObject()); }

}  // namespace engine
