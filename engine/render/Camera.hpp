#pragma once
// A view of the scene from its object's transform, looking along local +z
// with local +y up and local +x to the right of the picture. Of the enabled
// cameras on active objects, the one of highest depth draws the frame (the
// one enabled first wins a tie); the others draw nothing.
//
// Seen from a camera above the maze looking down with north up the picture,
// east is on the right: the world's axes are left-handed and the projection
// is built for them, so nothing is mirrored.
//
// Screen points are in pixels of the render target, origin at the
// bottom-left corner, y up; z is the distance in front of the camera along
// its view axis.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "engine/math/Ray.hpp"

namespace engine {

class Camera : public Component {
 public:
  // Vertical field of view in degrees (perspective).
  float fieldOfView = 60.0f;
  bool orthographic = false;
  // Half the view's height in world units (orthographic).
  float orthographicSize = 5.0f;
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  float depth = 0.0f;
  Color backgroundColor = Color::Black();
  // The layers it draws, one bit per layer of the renderers' objects.
  uint32_t cullingMask = 0xFFFFFFFFu;

  // Size of the image the camera draws: the screen's drawable size.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  // World to view space: x right, y up, z forward (distance in front).
  Mat4 ViewMatrix() const;
  // View space to clip space, for the camera's own aspect.
  Mat4 ProjectionMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;

  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Screen point with z = distance in front of the camera to world.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  // From the near plane through the screen point; direction normalised.
  Ray ScreenPointToRay(Vec2 screen) const;
  Ray ScreenPointToRay(Vec3 screen) const { return ScreenPointToRay(Vec2{screen.x, screen.y}); }
  // In [0, 1] across the view instead of pixels.
  Vec3 WorldToViewportPoint(Vec3 world) const;

  // The camera that draws in the current world (see above), or null.
  static Camera* Main();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
