#pragma once
// The pieces the items' builders share: their paints, mesh parts, trigger
// volumes and close-up cameras, and the measures of a wall spot.
#include <memory>

#include "engine/core/World.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Material.hpp"
#include "game/art/Layers.hpp"
#include "game/art/MeshPart.hpp"
#include "game/foundation/MazeDirection.hpp"
#include "game/player/ViewCamera.hpp"

namespace item_parts {

using engine::PrimitiveType;
using engine::Vec3;
using engine::World;

// The inner face of a wall, from the centre of its cell.
inline constexpr float kWallFace = 0.45f;
inline constexpr float kCabinetDepth = 0.26f;
inline constexpr float kCabinetWidth = 0.56f;
inline constexpr float kCabinetHeight = 0.5f;
// Where candies and clocks wait for the deal, out of sight under the maze.
inline const Vec3 kParked{0, -20, 0};
// The sphere by which the lock's rays find a candy.
inline constexpr float kCandyRadius = 0.05f;

inline std::shared_ptr<engine::Material> Paint(engine::Color c, const char* name, float glow = 0) {
  auto m = engine::Material::Create(c, name);
  if (glow > 0) m->emission = c * glow;
  return m;
}

inline engine::SceneObject& Part(World& w, const char* name, engine::Transform& parent, PrimitiveType shape, Vec3 at,
                          Vec3 scale, std::shared_ptr<engine::Material> material, int layer = layers::Walls) {
  return MeshPart(w, name, parent, shape, at, scale, std::move(material), layer);
}

inline void Trigger(engine::SceneObject& o, Vec3 centre, Vec3 size) {
  o.SetLayer(layers::IgnoreRaycast);
  auto& t = o.AddComponent<engine::BoxCollider>();
  t.isTrigger = true;
  t.center = centre;
  t.size = size;
}

inline Vec3 Step(MazeDirection d) {
  const IntVector2 v = MazeDirections::ToIntVector2(d);
  return {static_cast<float>(v.x), 0, static_cast<float>(v.z)};
}

// A close-up camera: off until its object is switched on, and while on it
// draws over the player's camera. It shows the thing looked at, never the
// player leaning over it (nor, where `hidden` says so, other layers: the
// floor's drawing under a clock's face).
inline engine::SceneObject& CloseUp(World& w, const char* name, engine::Transform& parent, Vec3 at, Vec3 lookAt, Vec3 up,
                                    float fieldOfView, uint32_t hidden = 0) {
  auto& o = w.CreateObject(name, &parent);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalRotation(engine::math::LookRotation(lookAt - at, up));
  auto& cam = o.AddComponent<engine::Camera>();
  cam.fieldOfView = fieldOfView;
  cam.nearClipPlane = 0.02f;
  cam.farClipPlane = 10;
  cam.depth = 5;
  cam.backgroundColor = engine::Color(0.005f, 0.005f, 0.01f);
  cam.cullingMask = ~(engine::LayerToMask(layers::Player) | hidden);
  o.AddComponent<ViewCamera>();
  o.SetActive(false);
  return o;
}

}  // namespace item_parts
