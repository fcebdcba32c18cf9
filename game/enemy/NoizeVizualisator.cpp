/*
 * Hands noises to a pool of waves, where an active scene object marks a wave as taken.
 */
#include "game/enemy/NoizeVizualisator.hpp"

#include "engine/core/SceneObject.hpp"
#include "game/enemy/NoizeWave.hpp"

NoizeVizualisator* NoizeVizualisator::instance = nullptr;

void NoizeVizualisator::Start() { instance = this; }

void NoizeVizualisator::OnDestroy() {
  // Another pool may have taken over the pointer already; it must not be cleared then.
  if (instance == this) instance = nullptr;
}

NoizeWave* NoizeVizualisator::DrawNoizeWave(engine::Vec3 position, float volume, float max_noize_distance,
                                            float draw_speed, bool isPlayer) {
  for (const engine::Ref<NoizeWave>& ref : noizeWaves) {
    NoizeWave& wave = *ref;
    if (wave.sceneObject().ActiveInHierarchy()) continue;
    // On before Draw: waking sets the transform that Draw scales.
    wave.sceneObject().SetActive(true);
    wave.Draw(position, volume, max_noize_distance, draw_speed, isPlayer);
    return &wave;
  }
  return nullptr;
}
