#pragma once
// Makes a sound fade with its distance to a listener on the floor plane:
// full at the listener, silent at maxDistance and beyond (the factor turns
// negative there, which a source plays as silence). Heights are ignored, so
// a sound on a shelf is as loud as one on the floor below it.
//
// Reads the source's volume once, when it first starts, as the loudest it
// will be; writes the source's volume each physics step. Without a
// listener it does nothing.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"

namespace engine {
class AudioSource;
class Transform;
}  // namespace engine

class DistantSound : public engine::Component {
 public:
  engine::Ref<engine::Transform> listener;
  float maxDistance = 10;

  // The last distance factor: 1 at the listener, 0 at maxDistance. Kept
  // here, not logged: a line each physics step would crowd out the log.
  float volumeMult = 0;

  void Start() override;
  void FixedUpdate() override;

 private:
  engine::Ref<engine::Transform> tform;
  engine::Ref<engine::AudioSource> source;
  engine::Vec3 distance{0, 0, 0};
  float initVol = 0;
};
