#pragma once
// The root of an interface drawn over the 3-D scene (a screen-space
// overlay). Its scene object is placed so that one world unit is one screen
// pixel: world position = the centre of the screen, uniform scale = the
// scale factor, no rotation. Screen and world coordinates then agree, with
// the origin at the bottom-left corner and y up, as InputSystem reports the
// pointer.
//
// The canvas measures itself in canvas units: screen size / scale factor.
// With ScaleWithScreenSize the scale factor makes a layout designed for
// `referenceResolution` fit other screens; `matchWidthOrHeight` chooses
// between fitting the width (0) and the height (1), blended in log space.
//
// Elements are the scene objects below the canvas, each with a
// RectTransform. The canvas adds a RectTransform to its own object when it
// wakes if there is none, so that it can be handed around as a rectangle.
// When the screen size changes, the elements keep their anchored positions.
//
// Canvases register with the UISystem while enabled; a canvas below another
// canvas is drawn as part of the outer one.
#include "engine/core/Component.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Canvas : public Component {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1920, 1080};
  // 0 fits the width, 1 the height.
  float matchWidthOrHeight = 0;
  // The scale used by ConstantPixelSize.
  float constantScaleFactor = 1;
  // Higher draws above and takes the pointer first.
  int sortingOrder = 0;

  // The scale factor for a screen size under the given settings.
  static float ComputeScaleFactor(Vec2 screen, Vec2 reference, float match);

  // Screen pixels per canvas unit, as last applied.
  float ScaleFactor() const;
  // Size in canvas units, as last applied.
  Vec2 Size() const;
  // The screen size the layout was last applied for.
  Vec2 ScreenSize() const;
  // Reads the screen size and the settings and places the canvas again
  // when either changed. The interface system calls it every frame and
  // before it routes pointer events.
  void Refresh();
  // True when no canvas lies above this one.
  bool IsRootCanvas() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EnsureApplied() const;
  Vec2 CurrentScreen() const;
  float ScaleFor(Vec2 screen) const;
  void Apply(Vec2 screen, float scale);

  mutable bool applied_ = false;
  mutable Vec2 screen_{0, 0};
  mutable float scale_ = 1;
};

}  // namespace engine
