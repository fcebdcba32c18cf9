#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine {

float Canvas::ComputeScaleFactor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Blending in log space makes a screen twice as wide and half as high
  // come out at 1 when matching halfway, as it should.
  float logWidth = std::log2(screen.x / reference.x);
  float logHeight = std::log2(screen.y / reference.y);
  float t = math::Clamp01(match);
  return std::exp2(logWidth + (logHeight - logWidth) * t);
}

Vec2 Canvas::CurrentScreen() const {
  Vec2 s = world().GetSystem<InputSystem>().ScreenSize();
  return {std::max(s.x, 1.0f), std::max(s.y, 1.0f)};
}

float Canvas::ScaleFor(Vec2 screen) const {
  float s = scaleMode == ScaleMode::ConstantPixelSize ? constantScaleFactor
                                                      : ComputeScaleFactor(screen, referenceResolution, matchWidthOrHeight);
  return s > 1e-6f ? s : 1e-6f;
}

void Canvas::EnsureApplied() const {
  if (applied_) return;
  screen_ = CurrentScreen();
  scale_ = ScaleFor(screen_);
  applied_ = true;
}

float Canvas::ScaleFactor() const {
  EnsureApplied();
  return scale_;
}

Vec2 Canvas::Size() const {
  EnsureApplied();
  return screen_ / scale_;
}

Vec2 Canvas::ScreenSize() const {
  EnsureApplied();
  return screen_;
}

bool Canvas::IsRootCanvas() const {
  for (const Transform* t = transform().Parent(); t; t = t->Parent()) {
    if (t->sceneObject().GetComponent<Canvas>()) return false;
  }
  return true;
}

void Canvas::Apply(Vec2 screen, float scale) {
  EnsureApplied();
  if (screen != screen_ || scale != scale_) {
    RectTransform::KeepAnchoredPositions(nullptr, transform(), [&] {
      screen_ = screen;
      scale_ = scale;
    });
  }
  // Written only when different: every write marks the whole interface
  // below for recomputing.
  Transform& t = transform();
  if (t.Rotation() != math::kIdentity) t.SetRotation(math::kIdentity);
  Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  if (t.Position() != centre) t.SetPosition(centre);
  // The canvas is meant to be a root object; below a scaled parent the
  // local scale makes up the difference.
  Vec3 parentScale = t.Parent() ? t.Parent()->LossyScale() : math::kOne;
  auto part = [&](float p) { return p != 0 ? scale / p : scale; };
  Vec3 local{part(parentScale.x), part(parentScale.y), part(parentScale.z)};
  if (t.LocalScale() != local) t.SetLocalScale(local);
}

void Canvas::Refresh() {
  if (!IsRootCanvas()) return;
  Vec2 screen = CurrentScreen();
  Apply(screen, ScaleFor(screen));
}

void Canvas::Awake() {
  RectTransform::Of(sceneObject());
}

void Canvas::OnEnable() {
  world().GetSystem<UISystem>().Register(*this);
  Refresh();
}

void Canvas::OnDisable() {
  if (UISystem* ui = world().FindSystem<UISystem>()) ui->Unregister(*this);
}

}  // namespace engine
