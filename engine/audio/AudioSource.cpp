/*
 * Keeps a playback position in seconds plus a playing and a paused flag, which the control calls
 * set and Advance obeys. Enabling registers the source with the audio system, whose frame pass
 * advances the started ones; disabling stops and unregisters it. No sound is made here: the
 * mixer's snapshot reads the position and the clamped values.
 */
#include "engine/audio/AudioSource.hpp"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace engine {

void AudioSource::Play() {
  if (!clip) {
    Log::Warning("'" + name() + "' AudioSource: there is no clip to play.");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("'" + name() + "' AudioSource: a disabled audio source cannot play.");
    return;
  }
  if (playing_ && paused_) {
    paused_ = false;
    return;
  }
  playing_ = true;
  paused_ = false;
  // Starting backwards from 0 would meet the end test on the first step.
  position_ = EffectivePitch() < 0 ? clip->length : 0.0;
  if (system_) system_->Started(*this);
}

void AudioSource::Pause() {
  // playing_ stays true, so the system keeps the source in its started list.
  if (playing_) paused_ = true;
}

void AudioSource::UnPause() { paused_ = false; }

void AudioSource::Stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0;
}

bool AudioSource::IsHeldByListener() const {
  return isPlaying() && !ignoreListenerPause && AudioListener::IsPaused();
}

void AudioSource::SetTime(float seconds) {
  double length = clip ? clip->length : 0.0;
  position_ = std::clamp(static_cast<double>(seconds), 0.0, length);
}

float AudioSource::EffectiveVolume() const { return std::clamp(volume, 0.0f, 1.0f); }
float AudioSource::EffectivePitch() const { return std::clamp(pitch, kMinPitch, kMaxPitch); }
float AudioSource::EffectivePan() const { return std::clamp(panStereo, -1.0f, 1.0f); }

void AudioSource::OnEnable() {
  system_ = &world().GetSystem<AudioSystem>();
  system_->Add(*this);
  // A Play() made before this point found system_ null and could not register.
  if (playing_) system_->Started(*this);
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  Stop();
  if (system_) system_->Remove(*this);
  system_ = nullptr;
}

void AudioSource::Advance(double realSeconds) {
  if (!isPlaying() || IsHeldByListener()) return;
  // The clip may have been swapped or cleared while playing.
  if (!clip) {
    Stop();
    return;
  }
  const double step = realSeconds * EffectivePitch();
  // A zero step would be tested as backwards and end a clip standing at 0.
  if (step == 0) return;
  const double length = clip->length;
  position_ += step;
  // Forwards the clip ends at its length, backwards at 0.
  const bool ended = step > 0 ? position_ >= length : position_ <= 0;
  if (!ended) return;
  if (!loop) {
    Stop();
    return;
  }
  if (length <= 0) {
    position_ = 0;  // an empty clip loops in place
    return;
  }
  // With length 2, 2.2 wraps to 0.2; backwards, -0.2 becomes 1.8.
  position_ = std::fmod(position_, length);
  if (step < 0) position_ += length;  // fmod kept the sign: (-length, 0]
}

}  // namespace engine
