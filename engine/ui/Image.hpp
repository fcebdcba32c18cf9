#pragma once
// A picture element: a sprite (or a plain colour without one) stretched
// over the element's rectangle and multiplied by `color`.
//
// Filled images show only a part of themselves, `FillAmount()` of it:
// - Horizontal: from the left edge (fillOrigin 0) or the right (1);
// - Vertical: from the bottom (fillOrigin 0) or the top (1);
// - Radial360: a sweep about the centre starting at the bottom (0), right
//   (1), top (2) or left (3), clockwise unless `fillClockwise` is cleared.
// The fill amount is kept within [0, 1]. Hit testing always uses the whole
// rectangle.
#include <memory>

#include "engine/render/Sprite.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount);

  void BuildMesh(CanvasMesh& mesh, Color tint, Vec2 offset) const override;

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
