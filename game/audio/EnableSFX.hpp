#pragma once
// Plays one sound effect through the sound manager each time its scene
// object is enabled: a pop-up opening, a screen coming up.
#include "engine/core/Component.hpp"
#include "game/foundation/SFX.hpp"

class EnableSFX : public engine::Component {
 public:
  SFX soundEffect;

  void OnEnable() override;
};
