/*
 * Converts points between the world, the view and the pixels of the render target, using the
 * object's transform and the camera's public fields. No matrix is stored here, so a changed field
 * counts from the next call. Points go to the screen through the matrices and a divide by w; they
 * come back by scaling with the view's half height at the given distance, without inverting the
 * projection.
 */
#include "engine/render/Camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine {

int Camera::pixelWidth() const { return world().GetSystem<RenderSystem>().ScreenWidth(); }
int Camera::pixelHeight() const { return world().GetSystem<RenderSystem>().ScreenHeight(); }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Mat4 Camera::ViewMatrix() const {
  // The camera's frame without scale; its inverse takes world points into a
  // view space whose z grows in front of the camera (left-handed, like the
  // world), so x stays to the right on screen.
  const Transform& t = transform();
  Mat4 frame = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  return glm::inverse(frame);
}

Mat4 Camera::ProjectionMatrix() const { return ProjectionMatrix(aspect()); }

Mat4 Camera::ProjectionMatrix(float aspectRatio) const {
  float n = nearClipPlane, f = farClipPlane;
  // The projection divides by f - n, so a far plane at or before the near one is moved just past
  // it.
  if (f <= n) f = n + 0.01f;
  if (orthographic) {
    float h = orthographicSize, w = orthographicSize * aspectRatio;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  float fov = glm::clamp(fieldOfView, 0.01f, 179.0f);
  return glm::perspectiveLH_NO(glm::radians(fov), aspectRatio, n, f);
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  Vec4 view = ViewMatrix() * Vec4(world, 1);
  Vec4 clip = ProjectionMatrix() * view;
  float w = clip.w != 0 ? clip.w : 1e-6f;
  // z is the view distance, not clip depth, and is negative behind the camera.
  return {(clip.x / w + 1) * 0.5f, (clip.y / w + 1) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  Vec3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(pixelWidth()), v.y * static_cast<float>(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  float nx = screen.x / static_cast<float>(std::max(1, pixelWidth())) * 2 - 1;
  float ny = screen.y / static_cast<float>(std::max(1, pixelHeight())) * 2 - 1;
  // At 60 degrees and distance 10 the half height is 10 * tan(30) = 5.77, so the top edge (ny = 1)
  // lies 5.77 above the axis.
  float halfH = orthographic ? orthographicSize : screen.z * std::tan(glm::radians(fieldOfView) * 0.5f);
  Vec3 view{nx * halfH * aspect(), ny * halfH, screen.z};
  return Vec3(glm::inverse(ViewMatrix()) * Vec4(view, 1));
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  Vec3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
  // Orthographic rays are all parallel; a perspective ray runs through two points of the same
  // pixel, one unit of distance apart.
  Vec3 direction = orthographic ? transform().Forward()
                                : ScreenToWorldPoint({screen.x, screen.y, nearClipPlane + 1}) - origin;
  return Ray(origin, math::Normalized(direction));
}

Camera* Camera::Main() {
  World* w = World::CurrentOrNull();
  return w ? w->GetSystem<RenderSystem>().DrawingCamera() : nullptr;
}

void Camera::OnEnable() { world().GetSystem<RenderSystem>().Register(*this); }

void Camera::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(*this);
}

}  // namespace engine
