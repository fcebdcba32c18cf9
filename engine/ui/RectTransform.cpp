#include "engine/ui/RectTransform.hpp"

#include <cmath>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.hpp"
#include "engine/math/Ray.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

namespace {

// The canvas that lays out the children of `object`, if it is one.
const Canvas* RootCanvasOn(const SceneObject& object) {
  const Canvas* c = object.GetComponent<Canvas>();
  return (c && c->IsRootCanvas()) ? c : nullptr;
}

Rect CanvasRect(const Canvas& c) {
  Vec2 s = c.Size();
  return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
}

// Every RectTransform whose parent rectangle is `parent` (directly or
// through elements laid out in it), with its anchored position.
void CollectLaidOut(const Transform& parent, std::vector<std::pair<RectTransform*, Vec2>>& out) {
  for (Transform* child : parent.Children()) {
    if (auto* r = child->sceneObject().GetComponent<RectTransform>()) {
      out.emplace_back(r, r->AnchoredPosition());
      CollectLaidOut(*child, out);
    }
  }
}

}  // namespace

void RectTransform::KeepAnchoredPositions(RectTransform* self, const Transform& parent,
                                          const std::function<void()>& change) {
  std::vector<std::pair<RectTransform*, Vec2>> kept;
  if (self) kept.emplace_back(self, self->AnchoredPosition());
  CollectLaidOut(parent, kept);
  change();
  for (auto& [r, p] : kept) r->SetAnchoredPosition(p);
}

RectTransform& RectTransform::Of(SceneObject& object) {
  if (auto* r = object.GetComponent<RectTransform>()) return *r;
  return object.AddComponent<RectTransform>();
}

void RectTransform::SetAnchorMin(Vec2 v) {
  KeepAnchoredPositions(this, transform(), [&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(Vec2 v) {
  KeepAnchoredPositions(this, transform(), [&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  KeepAnchoredPositions(this, transform(), [&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void RectTransform::SetPivot(Vec2 v) {
  KeepAnchoredPositions(this, transform(), [&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(Vec2 v) {
  KeepAnchoredPositions(this, transform(), [&] { sizeDelta_ = v; });
}
void RectTransform::SetSize(Vec2 size) {
  Vec2 stretch = (anchorMax_ - anchorMin_) * ParentRect().size();
  SetSizeDelta(size - stretch);
}

Rect RectTransform::ParentRect() const {
  const Transform* parent = transform().Parent();
  if (!parent) return {};
  const SceneObject& p = parent->sceneObject();
  if (const Canvas* c = RootCanvasOn(p)) return CanvasRect(*c);
  if (const auto* r = p.GetComponent<RectTransform>()) return r->rect();
  return {};
}

Rect RectTransform::rect() const {
  if (const Canvas* c = RootCanvasOn(sceneObject())) return CanvasRect(*c);
  Vec2 size = (anchorMax_ - anchorMin_) * ParentRect().size() + sizeDelta_;
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReferencePoint() const {
  Rect parent = ParentRect();
  Vec2 lo = parent.PointAt(anchorMin_);
  Vec2 hi = parent.PointAt(anchorMax_);
  return lo + (hi - lo) * pivot_;
}

Vec2 RectTransform::AnchoredPosition() const {
  Vec3 p = transform().LocalPosition();
  return Vec2(p.x, p.y) - AnchorReferencePoint();
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Vec3 local = transform().LocalPosition();
  // A move under a parent scaled to nothing leaves a NaN depth behind;
  // interface elements live in the canvas plane, so that depth is 0.
  float z = std::isfinite(local.z) ? local.z : 0.0f;
  Vec2 ref = AnchorReferencePoint();
  transform().SetLocalPosition({ref.x + p.x, ref.y + p.y, z});
}

std::array<Vec3, 4> RectTransform::WorldCorners() const {
  Rect r = rect();
  const Transform& t = transform();
  return {t.TransformPoint({r.x, r.y, 0}), t.TransformPoint({r.x, r.yMax(), 0}),
          t.TransformPoint({r.xMax(), r.yMax(), 0}), t.TransformPoint({r.xMax(), r.y, 0})};
}

// ---------------------------------------------------------------- screen points

bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                        Vec3& worldPoint) {
  // On the overlay, world x, y are screen pixels and the view looks along
  // +z, so the ray through a screen point is the whole line (x, y, t).
  Ray ray = camera ? camera->ScreenPointToRay(screenPoint) : Ray({screenPoint.x, screenPoint.y, 0}, math::kForward);
  const Transform& t = rect.transform();
  Vec3 normal = t.TransformDirection(math::kForward);
  float facing = glm::dot(ray.direction, normal);
  if (std::fabs(facing) < 1e-6f) return false;
  float along = glm::dot(t.Position() - ray.origin, normal) / facing;
  if (camera && along < 0) return false;
  worldPoint = ray.GetPoint(along);
  return true;
}

bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, Vec2 screenPoint, const Camera* camera,
                                        Vec2& localPoint) {
  Vec3 world;
  if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
  // Solve world = origin + u * ax + v * ay in the rectangle's plane, which
  // stays well-defined when only the depth scale is 0.
  const Mat4& m = rect.transform().LocalToWorld();
  Vec3 origin(m[3]);
  Vec3 ax(m[0]);
  Vec3 ay(m[1]);
  Vec3 d = world - origin;
  float a = glm::dot(ax, ax), b = glm::dot(ax, ay), c = glm::dot(ay, ay);
  float det = a * c - b * b;
  if (!(det > 1e-12f * a * c) || a * c == 0.0f) return false;
  float d1 = glm::dot(ax, d), d2 = glm::dot(ay, d);
  localPoint = {(c * d1 - b * d2) / det, (a * d2 - b * d1) / det};
  return std::isfinite(localPoint.x) && std::isfinite(localPoint.y);
}

bool RectangleContainsScreenPoint(const RectTransform& rect, Vec2 screenPoint, const Camera* camera) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local)) return false;
  return rect.rect().Contains(local);
}

}  // namespace engine
