#pragma once
// The sound card: an SDL audio device (stereo float, 48 kHz or what the card
// offers, buffers of about 10 ms) whose callback runs an AudioMixer. The
// program owns one, made after the Platform, and after every world.Step()
// hands it the world's audio model:
//
//   AudioDevice audio(mute);
//   while (platform.PumpEvents(world)) { world.Step(); audio.Sync(world); platform.Present(); }
//
// Sync is an explicit call rather than a world hook so that the device
// follows whichever world the program steps and the runtime needs no sound
// card to run.
//
// Promises:
// - Muted, no device is ever opened (SDL's audio is not even started).
// - When no device opens (no sound card, no sound server, a bad
//   SDL_AUDIODRIVER) the game runs silent, and says so once in the log.
//   Sync then does nothing.
// - The audio model is never changed: Sync takes a snapshot of the sources
//   under the device lock; the audio thread renders from that snapshot only,
//   without allocating and without touching engine objects.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioMixer.hpp"

namespace engine {

class World;

class AudioDevice {
 public:
  explicit AudioDevice(bool mute = false);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // A device is open and playing; false when muted or silent.
  bool IsOpen() const { return device_ != 0; }
  bool IsMuted() const { return mute_; }
  // Frames per second of the device; 0 when there is none.
  int SampleRate() const { return rate_; }

  // Hands the mixer the current state of the world's sources.
  void Sync(World& world);

  // Voices the mixer is playing now (sounding or muted, not held or ended).
  int PlayingVoices() const;
  // Frames the device has rendered since it opened: how far the mixer has
  // got on its own, for a caller that must wait for it.
  std::uint64_t RenderedFrames() const { return rendered_.load(std::memory_order_acquire); }

 private:
  bool Open();
  static void Callback(void* self, std::uint8_t* stream, int length);

  bool mute_;
  std::uint32_t device_ = 0;
  bool audioInitialised_ = false;
  int rate_ = 0;
  std::unique_ptr<AudioMixer> mixer_;
  // Two snapshots: the one the mixer reads (its clips kept alive) and the
  // one being filled.
  std::vector<VoiceState> current_;
  std::vector<VoiceState> next_;
  const World* world_ = nullptr;  // of the last Sync; only compared
  double lastRealTime_ = 0;
  bool overflowLogged_ = false;
  std::atomic<std::uint64_t> rendered_{0};
};

}  // namespace engine
