/*
 * Scales a sound's volume by floor distance to its listener: 2.5 away of 10 gives 0.75, so a
 * starting volume of 0.8 plays at 0.6.
 */
#include "game/enemy/DistantSound.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"

void DistantSound::Start() {
  tform = transform();
  source = GetComponent<engine::AudioSource>();
  initVol = source->volume;
}

void DistantSound::FixedUpdate() {
  if (!listener) return;
  distance = listener->Position() - tform->Position();
  distance.y = 0;
  volumeMult = 1 - engine::math::Length(distance) / maxDistance;
  source->volume = volumeMult * initVol;
}
