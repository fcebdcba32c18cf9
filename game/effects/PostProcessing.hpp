#pragma once
// The one owner of the level's post-processing volume. The game manager
// drains the picture of colour while the game is paused and gives it back
// on resume (UpdateSeturation); a close-up view camera switches the lens
// distortion and colour split off while it is in use (SetViewMode).
//
// While paused the scene behind the pause screen stands still, so the
// volume is told to hold the last scene image rather than draw the maze
// again every frame: the grey fade runs on the held image.
//
// `instance` is set at creation; callers use it without a check, so the
// level builds one before anything can pause.
#include <memory>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/routines/Routine.hpp"

class PostProcessing : public engine::Component {
 public:
  static PostProcessing* instance;

  engine::Ref<engine::PostProcessVolume> postProcessVolume;

  // Fades the saturation to -100 (paused) or back to its value at start,
  // over 0.25 s of real time. A fade already running goes on; the last one
  // started ends last, so its target is where the picture ends up.
  void UpdateSeturation(bool isPaused);
  // True switches lens distortion and chromatic aberration off, false on
  // (unless the picture is light).
  void SetViewMode(bool value);
  // A light picture (slow phones, software drawing) keeps only the colour
  // grading of the finishing pass: the pause still greys the picture.
  void SetLightPicture(bool light);
  bool LightPicture() const { return lightPicture; }

  // The saturation a resume returns to.
  float InitSaturation() const { return initSaturation; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine FadeSaturation(bool isPaused, float duration);
  // Takes the settings from the volume's profile; once.
  void TakeSettings();

  std::shared_ptr<engine::PostProcessProfile> profile;
  engine::ColorGrading* colorGrading = nullptr;
  engine::LensDistortion* lensDistortion = nullptr;
  engine::ChromaticAberration* chromaticAberration = nullptr;
  float initSaturation = 0;
  bool lightPicture = false;
  bool viewMode = false;
};
