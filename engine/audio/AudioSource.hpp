#pragma once
// A component that plays one clip at a time: the audio model's voice. The
// audio system advances every playing source by the frame's real time in
// step 1 of the frame, so a source behaves the same with or without a sound
// device; the mixer, where there is one, reads the state below and plays it.
//
// Promises:
// - Play() starts the clip from its start (from its end when pitch < 0); on a
//   paused source it resumes where the source was paused instead. A source
//   with no clip, or one that is disabled or on an inactive object, does not
//   play and logs a warning.
// - Position advances by real seconds × |pitch|, so a paused game (time scale
//   0.0001) does not slow sounds down. At the end of the clip a looping
//   source wraps round; any other source stops, back at position 0.
// - isPlaying() is true from Play() until Stop(), Pause() or the end of a
//   clip that does not loop. A paused source is not playing.
// - While AudioListener::IsPaused(), sources that do not ignore the listener
//   pause hold their position but still report isPlaying(): they are held,
//   not paused, and continue when the listener resumes.
// - Disabling the component or deactivating its object stops the source;
//   enabling it again plays the clip from the start when playOnAwake is set.
//
// The fields are read as they stand; where they are used (the position's
// advance, the mixer) volume is clamped to [0, 1], pitch to [-3, 3] and
// panStereo to [-1, 1].
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioSystem;

class AudioSource : public Component {
 public:
  static constexpr float kMinPitch = -3.0f;
  static constexpr float kMaxPitch = 3.0f;

  ClipRef clip;
  float volume = 1;
  // Playback speed and direction; negative plays backwards.
  float pitch = 1;
  bool loop = false;
  // -1 full left, 1 full right.
  float panStereo = 0;
  // Still advances, but the mixer outputs nothing.
  bool mute = false;
  // Play whenever the component becomes enabled and active.
  bool playOnAwake = false;
  // Keeps advancing while the listener is paused (pause-screen music).
  bool ignoreListenerPause = false;
  // Whose fader scales it in the mixer.
  AudioGroup group = AudioGroup::Effects;

  void Play();
  void Pause();
  void UnPause();
  void Stop();

  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return paused_; }
  // Playing, but held in place by the listener pause.
  bool IsHeldByListener() const;

  // Seconds into the clip.
  float time() const { return static_cast<float>(position_); }
  // Clamped to [0, clip length]; 0 without a clip.
  void SetTime(float seconds);

  // The clamped values the advance and the mixer use.
  float EffectiveVolume() const;
  float EffectivePitch() const;
  float EffectivePan() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  // Moves the position by `realSeconds` of playback; called by the system.
  void Advance(double realSeconds);

  double position_ = 0;
  bool playing_ = false;
  bool paused_ = false;
  bool started_ = false;  // in the system's list of sources to advance
  AudioSystem* system_ = nullptr;  // set while enabled and active

  friend class AudioSystem;
};

}  // namespace engine
