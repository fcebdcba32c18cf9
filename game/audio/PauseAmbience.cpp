/*
 * Two routines run side by side: one restarts the clip at a fixed interval, the other moves the
 * volume factor that the next restart picks up.
 */
#include "game/audio/PauseAmbience.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "game/foundation/ExtensionsSound.hpp"

void PauseAmbience::Awake() { source_ = GetComponent<engine::AudioSource>(); }

void PauseAmbience::OnEnable() { Play(); }

void PauseAmbience::Play() {
  if (source_ == nullptr) throw engine::MissingReference("PauseAmbience needs an audio source on its object.");
  StartRoutine(Playback());
  StartRoutine(FadeIn());
}

engine::Routine PauseAmbience::Playback() {
  co_await engine::RealSeconds(startDelay);
  for (;;) {
    Extensions::Play(*source_, clip, volume);
    co_await engine::RealSeconds(loopLength);
  }
}

engine::Routine PauseAmbience::FadeIn() {
  if (!fadeIn) {
    volume = 1;
    co_return;
  }
  float elapsed = 0;
  co_await engine::RealSeconds(startDelay);
  while (elapsed < fadeDuration) {
    elapsed += engine::Time::UnscaledDeltaTime();
    // With a fadeDuration of 2, 0.6 s in evaluates the curve at 0.3; past 1 it holds its last
    // value.
    volume = fadeCurve.Evaluate(elapsed / fadeDuration);
    // Also set directly, so a playback already sounding follows the fade.
    source_->volume = volume * clip.volume;
    co_await engine::NextFrame();
  }
}
