#pragma once
// One noise on the floor: a flat ring that grows from nothing to its full
// size while it fades out, then switches its scene object off and waits in
// the pool (NoizeVizualisator) for the next noise.
//
//   Wave          tform: placed at floor height, scaled 0 -> volume
//   └─ Ring       noizeTransform: scaled to the noise's reach; the ring's
//      │          renderer (its material is the wave's own)
//      └─ Trigger noizeTrigger: tagged "Noize", on the ignore-raycast layer,
//                 on only for noises the enemy may hear
//
// The ring and the trigger are as big as the reach at full size, so the
// enemy hears a noise once the growing ring has reached it.
//
// Owns nothing: the transforms, trigger and renderer are its own children,
// set by the level builder. When first woken (by its first noise) it takes
// initColor from the renderer's colour and noizeTransform from the
// renderer's transform.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Collider;
class MeshRenderer;
class Transform;
}  // namespace engine

class NoizeWave : public engine::Component {
 public:
  engine::Ref<engine::Transform> tform;
  engine::Ref<engine::Transform> noizeTransform;
  engine::Ref<engine::Collider> noizeTrigger;
  engine::Ref<engine::MeshRenderer> render;
  // Growth of the current wave, in scale units per second.
  float drawSpeed = 1;
  engine::Color initColor = engine::Color::White();

  // Shows one wave at `position` (laid at height 0): full scale `volume`,
  // the ring scaled to `max_noize_distance`, growing at volume x
  // draw_speed clamped to [1, draw_speed]. Only a player's noise carries
  // the trigger. A wave of volume 0 ends at once.
  void Draw(engine::Vec3 position, float volume, float max_noize_distance, float draw_speed, bool isPlayer);

  void Awake() override;

 private:
  engine::Routine Grow(float volume);
  void SetColor(engine::Color color);
};
