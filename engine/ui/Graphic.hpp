#pragma once
// Base of the interface elements that draw something and can be hit by the
// pointer: Image and Text. A graphic lives on a scene object below a Canvas
// and takes its rectangle from that object's RectTransform (added when the
// graphic wakes if the object has none).
//
// Only an enabled graphic on an active object is drawn or hit. The pointer
// hits the whole rectangle when `raycastTarget` is set, whatever the colour
// or picture; a graphic with it cleared lets the pointer through.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Canvas;
class CanvasMesh;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // The element's rectangle; null only on an object without one.
  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) this object; null outside any canvas.
  Canvas* canvas() const;

  // Appends this graphic's triangles, in screen pixels, drawn in `tint`
  // (the colour with the groups' alpha applied, or an outline's colour) and
  // shifted by `offset` in the element's local units.
  virtual void BuildMesh(CanvasMesh& mesh, Color tint, Vec2 offset) const = 0;

  void Awake() override;
};

}  // namespace engine
