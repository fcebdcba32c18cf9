/*
 * Drives one looping source, whose volume the fade routines rewrite frame by frame. Awake looks
 * the source up, and Start then sets its volume and plays it. Starting, pausing and fading throw
 * MissingReference when the object has no source.
 */
#include "game/audio/Ambience.hpp"

#include <algorithm>

#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"

Ambience* Ambience::instance = nullptr;

void Ambience::Awake() {
  instance = this;
  source_ = GetComponent<engine::AudioSource>();
}

void Ambience::OnDestroy() {
  // If a newer Ambience has already taken the pointer, destroying an older one leaves it alone.
  if (instance == this) instance = nullptr;
}

void Ambience::Start() { StartAmbience(); }

void Ambience::StartAmbience() {
  if (source_ == nullptr) throw engine::MissingReference("Ambience needs an audio source on its object.");
  source_->volume = volume;
  source_->Play();
}

void Ambience::Pause(bool value) {
  if (source_ == nullptr) throw engine::MissingReference("Ambience needs an audio source on its object.");
  if (value) {
    source_->Pause();
  } else {
    source_->Play();
  }
}

void Ambience::Fade(float target_volume, float fade_duration) {
  if (source_ == nullptr) throw engine::MissingReference("Ambience needs an audio source on its object.");
  if (fade_duration == 0) {
    source_->volume = target_volume;
    return;
  }
  StartRoutine(FadeRoutine(target_volume, fade_duration));
}

engine::Routine Ambience::FadeRoutine(float target_volume, float fade_duration) {
  float elapsed = 0;
  // Read once, so the steps are linear: from 0.1 to 0 over 2 s, the volume is 0.05 after 1 s.
  const float start = source_->volume;
  while (elapsed < fade_duration) {
    elapsed += engine::Time::DeltaTime();
    // The last frame usually overshoots the duration; the clamp keeps the volume from passing the
    // target.
    float t = std::clamp(elapsed / fade_duration, 0.0f, 1.0f);
    source_->volume = start + t * (target_volume - start);
    co_await engine::NextFrame();
  }
  if (OnFadeComplete.Count() > 0) OnFadeComplete.Invoke();
}
