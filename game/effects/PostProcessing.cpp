/*
 * Drains and restores the picture's saturation and switches two lens effects, through pointers
 * into the volume's shared profile. The public setters take the settings first, since they may be
 * called before Start.
 */
#include "game/effects/PostProcessing.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "game/effects/EffectTime.hpp"

PostProcessing* PostProcessing::instance = nullptr;

void PostProcessing::Awake() { instance = this; }

void PostProcessing::OnDestroy() {
  // An older instance destroyed after a newer one woke must not clear the newer one's entry.
  if (instance == this) instance = nullptr;
}

void PostProcessing::Start() { TakeSettings(); }

void PostProcessing::TakeSettings() {
  // Taking them again in mid-fade would store a half-drained saturation as the one to return to.
  if (profile) return;
  if (!postProcessVolume->profile) throw engine::MissingReference(name() + ": the post-processing volume has no profile");
  profile = postProcessVolume->profile;
  lensDistortion = &profile->lensDistortion;
  chromaticAberration = &profile->chromaticAberration;
  colorGrading = &profile->colorGrading;
  initSaturation = colorGrading->saturation;
}

void PostProcessing::UpdateSeturation(bool isPaused) {
  // A pause in the very first frame comes before Start.
  TakeSettings();
  postProcessVolume->holdScene = isPaused;
  StartRoutine(FadeSaturation(isPaused, 0.25f));
}

void PostProcessing::SetViewMode(bool value) {
  TakeSettings();
  viewMode = value;
  // Either flag alone keeps both effects off.
  lensDistortion->enabled = !value && !lightPicture;
  chromaticAberration->enabled = !value && !lightPicture;
}

void PostProcessing::SetLightPicture(bool light) {
  lightPicture = light;
  SetViewMode(viewMode);
}

engine::Routine PostProcessing::FadeSaturation(bool isPaused, float duration) {
  // Starting from the current value avoids a jump: a resume at -50 climbs from -50.
  const float start = colorGrading->saturation;
  const float target = isPaused ? -100.0f : initSaturation;
  float elapsed = 0;
  // Real time: the pause holds the game's clock all but still.
  while (elapsed < duration) {
    elapsed += engine::Time::UnscaledDeltaTime();
    colorGrading->saturation = start + effects::Fraction(elapsed, duration) * (target - start);
    co_await engine::NextFrame();
  }
}
