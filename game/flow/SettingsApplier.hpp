#pragma once
// Applies the player's settings to the running scene at its start and in
// the frame any of them changes: the mixer's volumes, the picture's quality
// (a light picture drops the smoothing pass and the lens effects) and the
// frame-rate readout. One per scene.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

namespace engine {
class SceneObject;
}

class SettingsApplier : public engine::Component {
 public:
  // Shown while the frame-rate setting is on; optional.
  engine::Ref<engine::SceneObject> frameRateReadout;

  void Start() override;
  void Update() override;
  // Applies every setting now.
  void Apply();

 private:
  // The scene's own choice of edge smoothing, which a full picture keeps.
  bool sceneAntialiasing_ = false;
  uint64_t applied_ = 0;
};
