#pragma once
// The pause screen's music: a short sound effect started again every
// `loopLength` real seconds, optionally faded in along `fadeCurve`. It counts
// real time throughout, since the paused game's time barely moves. Each
// activation of its scene object starts it anew; deactivation ends it.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/routines/Routine.hpp"
#include "game/audio/AnimationCurve.hpp"
#include "game/foundation/SFX.hpp"

class PauseAmbience : public engine::Component {
 public:
  SFX clip;                 // must hold at least one clip
  float startDelay = 0.5f;  // real seconds before the first playback and the fade-in
  bool fadeIn = false;
  float fadeDuration = 0.5f;
  AnimationCurve fadeCurve;  // volume factor over the fade's normalised time
  float loopLength = 0.22f;  // real seconds between the starts of two playbacks

  // The volume factor applied to every playback. Kept between activations;
  // each fade-in overwrites it.
  float volume = 0;

  void Play();

  engine::AudioSource& source() const { return *source_; }

  void Awake() override;
  void OnEnable() override;

 private:
  engine::Routine Playback();
  engine::Routine FadeIn();

  engine::AudioSource* source_ = nullptr;
};
