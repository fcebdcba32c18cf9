#pragma once
// The level's background sound: its ambient loop starts with the level,
// pauses with the game and fades out when the player is caught or escapes.
// Lives on a scene object with the audio source that plays the loop (its
// clip and loop flag set by the level).
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/routines/Routine.hpp"

class Ambience : public engine::Component {
 public:
  static Ambience* instance;

  float volume = 0.1f;  // the volume it starts at, 0..1
  // Raised when a timed fade has reached its target.
  engine::EventList OnFadeComplete;

  void StartAmbience();
  // true holds the loop where it is; false plays on from there.
  void Pause(bool value);
  // At once when fade_duration is 0; otherwise over that many seconds of
  // game time. A new fade does not stop one still running: both set the
  // volume each frame until each has ended.
  void Fade(float target_volume, float fade_duration);

  engine::AudioSource& source() const { return *source_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine FadeRoutine(float target_volume, float fade_duration);

  engine::AudioSource* source_ = nullptr;
};
