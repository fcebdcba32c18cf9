#include "engine/ui/Image.hpp"

#include <cmath>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Image::SetFillAmount(float amount) {
  // NaN reads as empty rather than spreading into the geometry.
  fillAmount_ = std::isnan(amount) ? 0.0f : math::Clamp01(amount);
}

namespace {

// A point on the boundary of the square [-1, 1]^2 in the direction
// `degrees` clockwise from straight up.
Vec2 SquareBoundary(float degrees) {
  float r = degrees * math::kDeg2Rad;
  Vec2 d{std::sin(r), std::cos(r)};
  float m = std::max(std::fabs(d.x), std::fabs(d.y));
  return d / m;
}

// The outline of a radial fill on the square: the start, the corners swept
// over, the end.
std::vector<Vec2> RadialOutline(int origin, bool clockwise, float amount) {
  static const float kStart[4] = {180, 90, 0, 270};  // bottom, right, top, left
  float a = kStart[((origin % 4) + 4) % 4];
  float sweep = 360.0f * amount;
  std::vector<Vec2> pts{SquareBoundary(a)};
  if (clockwise) {
    for (int k = 0; k < 8; ++k) {
      float c = 45.0f + 90.0f * static_cast<float>(k);
      if (c > a && c < a + sweep) pts.push_back(SquareBoundary(c));
    }
    pts.push_back(SquareBoundary(a + sweep));
  } else {
    for (int k = 3; k >= -4; --k) {
      float c = 45.0f + 90.0f * static_cast<float>(k);
      if (c < a && c > a - sweep) pts.push_back(SquareBoundary(c));
    }
    pts.push_back(SquareBoundary(a - sweep));
  }
  return pts;
}

}  // namespace

void Image::BuildMesh(CanvasMesh& mesh, Color tint, Vec2 offset) const {
  const RectTransform* rt = rectTransform();
  if (!rt) return;
  Rect r = rt->rect();
  r.x += offset.x;
  r.y += offset.y;
  const ScreenPlane plane = ScreenPlane::Of(transform());
  Vec4 uvRect = sprite ? sprite->uvRect : Vec4{0, 0, 1, 1};
  mesh.UseTexture(sprite ? sprite->texture.get() : nullptr);

  // (fx, fy) are fractions of the rectangle, from its bottom-left corner.
  auto vertex = [&](Vec2 f) {
    Vec2 uv{uvRect.x + f.x * uvRect.z, uvRect.y + f.y * uvRect.w};
    return CanvasVertex{plane(r.x + f.x * r.width, r.y + f.y * r.height), uv, tint};
  };
  auto quad = [&](Vec2 lo, Vec2 hi) {
    mesh.AddQuad(vertex(lo), vertex({lo.x, hi.y}), vertex(hi), vertex({hi.x, lo.y}));
  };

  float amount = type == Type::Filled ? fillAmount_ : 1.0f;
  if (amount <= 0) return;
  if (amount >= 1) {
    quad({0, 0}, {1, 1});
    return;
  }
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1) {
        quad({1 - amount, 0}, {1, 1});
      } else {
        quad({0, 0}, {amount, 1});
      }
      break;
    case FillMethod::Vertical:
      if (fillOrigin == 1) {
        quad({0, 1 - amount}, {1, 1});
      } else {
        quad({0, 0}, {1, amount});
      }
      break;
    case FillMethod::Radial360: {
      std::vector<Vec2> outline = RadialOutline(fillOrigin, fillClockwise, amount);
      CanvasVertex c = vertex({0.5f, 0.5f});
      uint32_t centre = mesh.AddVertex(c.position, c.uv, c.color);
      uint32_t previous = 0;
      for (std::size_t i = 0; i < outline.size(); ++i) {
        CanvasVertex v = vertex(outline[i] * 0.5f + Vec2(0.5f, 0.5f));
        uint32_t index = mesh.AddVertex(v.position, v.uv, v.color);
        if (i > 0) mesh.AddTriangle(centre, previous, index);
        previous = index;
      }
      break;
    }
  }
}

}  // namespace engine
