#pragma once
// The pool of noise waves, and the one way every noise in the game is made:
// footsteps, running steps, doors, lockers and cabinets all call
// DrawNoizeWave. A noise takes the first idle (inactive) wave in list
// order; with every wave in use it is dropped, shown to nobody and heard by
// nobody, so the pool's size bounds the noises at one time.
//
// Owns nothing: the waves are scene objects of the level. One per level,
// reached through `instance`, set when it first starts; a noise made
// before that is not drawn.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

class NoizeWave;

class NoizeVizualisator : public engine::Component {
 public:
  static NoizeVizualisator* instance;

  std::vector<engine::Ref<NoizeWave>> noizeWaves;

  // `volume` is the wave's full scale, `max_noize_distance` the reach of its
  // ring at volume 1, `draw_speed` its speed of growth; the enemy hears it
  // only when `isPlayer`. Returns the wave drawn, or null when the pool is
  // full.
  NoizeWave* DrawNoizeWave(engine::Vec3 position, float volume, float max_noize_distance, float draw_speed,
                           bool isPlayer);

  void Start() override;
  void OnDestroy() override;
};
