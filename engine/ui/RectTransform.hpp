#pragma once
// The rectangle of an interface element, laid out in its parent's
// rectangle. The scene object's Transform stays the one source of truth for
// placement: local position, rotation and scale live there, and the
// anchored position is a view over the local position, so code that moves
// the transform in world space and code that sets anchored positions agree.
//
// Layout, all in the parent's local units (canvas units below a canvas):
// - the anchors are fractions of the parent rectangle; equal anchors pin a
//   point, different anchors stretch the element with the parent;
// - size = (anchorMax - anchorMin) * parent size + sizeDelta;
// - the pivot, a fraction of the element's own rectangle, sits at the local
//   position, and rotation and scale turn about it;
// - anchoredPosition = local position - the anchor reference point, the
//   point at fractions `pivot` between the two anchor points.
//
// The parent rectangle is the parent's RectTransform, the canvas when the
// parent is one, or an empty rectangle at the parent's origin otherwise.
// Changing anchors, pivot or sizeDelta keeps this element's anchored
// position and those of its descendants, so children stay pinned to their
// anchors when a parent is resized.
#include <array>
#include <functional>

#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

class Camera;

class RectTransform : public Component {
 public:
  // The object's RectTransform, added when it has none. Builders use this
  // rather than AddComponent, since graphics and canvases add one too.
  static RectTransform& Of(SceneObject& object);

  Vec2 AnchorMin() const { return anchorMin_; }
  Vec2 AnchorMax() const { return anchorMax_; }
  Vec2 Pivot() const { return pivot_; }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vec2 v);
  void SetAnchorMax(Vec2 v);
  void SetAnchors(Vec2 min, Vec2 max);
  void SetPivot(Vec2 v);
  void SetSizeDelta(Vec2 v);
  // Sets sizeDelta so that the size becomes `size` with the current anchors.
  void SetSize(Vec2 size);

  // The pivot's offset from the anchor reference point (x, y of the local
  // position); setting it keeps the local z.
  Vec2 AnchoredPosition() const;
  void SetAnchoredPosition(Vec2 p);

  // The element's rectangle in its own local space (the pivot at 0, 0).
  Rect rect() const;
  // The parent rectangle in the parent's local space.
  Rect ParentRect() const;
  // The anchor reference point in the parent's local space.
  Vec2 AnchorReferencePoint() const;
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  std::array<Vec3, 4> WorldCorners() const;

 private:
  // Runs `change` while keeping the anchored positions of `self` (if any)
  // and of every element laid out under `parent`.
  static void KeepAnchoredPositions(RectTransform* self, const Transform& parent,
                                    const std::function<void()>& change);

  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 sizeDelta_{100, 100};

  friend class Canvas;
};

// ---- screen points and rectangles. `camera` is the camera the canvas is
// seen through: null for a screen-space overlay canvas, whose world units
// are screen pixels.

// The point where the ray through `screenPoint` meets the plane of `rect`.
// False when the ray runs parallel to the plane, or the plane lies behind
// the camera.
bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                        Vec3& worldPoint);
// The same point in the rectangle's local space (x, y). False also when the
// rectangle is flattened to nothing (a zero scale).
bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                        Vec2& localPoint);
// True when the screen point falls inside rect() (edges included).
bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera);

}  // namespace engine
