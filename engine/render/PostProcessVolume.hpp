#pragma once
// The picture's post-processing: colour grading (saturation), lens
// distortion and chromatic aberration, each a real shader pass that can be
// switched on and off by itself. The profile holds the settings; the first
// enabled volume on an active object applies its profile to the drawing
// camera's image, before image effects and the interface.
#include <memory>

#include "engine/core/Component.hpp"

namespace engine {

struct ColorGrading {
  bool enabled = true;
  // -100 makes the picture grey, 0 leaves it, 100 doubles the colour.
  float saturation = 0.0f;
};

struct LensDistortion {
  bool enabled = true;
  // -100..100: positive bulges the middle out (barrel), negative pinches.
  float intensity = 0.0f;
  // Zoom applied after the distortion, to hide the stretched edges.
  float scale = 1.0f;
};

struct ChromaticAberration {
  bool enabled = true;
  // 0..1: how far red and blue split apart towards the edges.
  float intensity = 0.0f;
};

struct PostProcessProfile {
  ColorGrading colorGrading;
  LensDistortion lensDistortion;
  ChromaticAberration chromaticAberration;
};

class PostProcessVolume : public Component {
 public:
  // Shared so that several volumes (or scenes) may use one profile.
  std::shared_ptr<PostProcessProfile> profile = std::make_shared<PostProcessProfile>();

  // For a picture that stands still (a paused game): while set the scene
  // is not drawn again; the last scene image is post-processed anew only
  // when the settings change, and shown under the overlays. The first frame
  // without a scene image to hold draws one. Camera image effects turn the
  // hold off.
  bool holdScene = false;

  // The volume in use in the current world, or null: the first enabled one
  // on an active object, kept in a list as they are enabled, so that a frame
  // does not search the world's objects for it.
  static PostProcessVolume* Active();

  void OnEnable() override;
  void OnDisable() override;
  ~PostProcessVolume() override;
};

}  // namespace engine
