#include "engine/platform/AudioDevice.hpp"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

#if defined(__unix__)
#include <fcntl.h>
#include <unistd.h>
#endif

namespace engine {
namespace {

constexpr int kWantedRate = 48000;
constexpr int kWantedFrames = 512;  // ~10 ms: short enough for footsteps to land on time

// Sound libraries print pages of complaints on stderr when a machine has no
// sound card (ALSA does, whatever SDL asks). The one line the game logs says
// it better, so they are hushed while the device opens, unless debugging.
class QuietStderr {
 public:
  QuietStderr() {
#if defined(__unix__)
    if (Log::OutputLevel() <= LogLevel::Debug) return;
    std::fflush(stderr);
    saved_ = dup(STDERR_FILENO);
    int sink = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ < 0 || sink < 0) {
      if (sink >= 0) close(sink);
      Restore();
      return;
    }
    dup2(sink, STDERR_FILENO);
    close(sink);
#endif
  }
  ~QuietStderr() { Restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  void Restore() {
#if defined(__unix__)
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    saved_ = -1;
#endif
  }
  int saved_ = -1;
};

}  // namespace

AudioDevice::AudioDevice(bool mute) : mute_(mute) {
  if (mute_) {
    Log::Debug("Audio: muted; no sound device is opened");
    return;
  }
  if (!Open()) {
    Log::Warning(std::string("Audio: no sound device (") + SDL_GetError() + "); the game runs silent");
    if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audioInitialised_ = false;
    mixer_.reset();
    rate_ = 0;
  }
}

bool AudioDevice::Open() {
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  audioInitialised_ = true;
  SDL_AudioSpec want{};
  want.freq = kWantedRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = kWantedFrames;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device_ == 0) return false;
  // A device opens paused, so the mixer can follow the rate the card chose
  // before the first callback.
  rate_ = have.freq;
  mixer_ = std::make_unique<AudioMixer>(rate_);
  const auto capacity = static_cast<std::size_t>(mixer_->MaxVoices());
  current_.reserve(capacity);
  next_.reserve(capacity);
  SDL_PauseAudioDevice(device_, 0);
  Log::Debug("Audio: " + std::string(SDL_GetCurrentAudioDriver()) + " device, " + std::to_string(rate_) +
             " Hz, " + std::to_string(have.samples) + " frames a buffer");
  return true;
}

AudioDevice::~AudioDevice() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for the callback to return
  if (audioInitialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Callback(void* self, std::uint8_t* stream, int length) {
  auto* device = static_cast<AudioDevice*>(self);
  const int frames = length / static_cast<int>(2 * sizeof(float));
  float* out = reinterpret_cast<float*>(stream);
  device->mixer_->Render(out, frames);
  device->rendered_.fetch_add(static_cast<std::uint64_t>(frames), std::memory_order_release);
}

void AudioDevice::Sync(World& world) {
  if (device_ == 0) return;
  const AudioSystem& system = world.GetSystem<AudioSystem>();
  SnapshotSources(system, next_);
  if (next_.size() > static_cast<std::size_t>(mixer_->MaxVoices()) && !overflowLogged_) {
    Log::Warning("Audio: more than " + std::to_string(mixer_->MaxVoices()) +
                 " sources play at once; the rest are not heard");
    overflowLogged_ = true;
  }
  const bool sameWorld = world_ == &world;
  const double now = world.clock().realTime;
  const double elapsed = sameWorld ? now - lastRealTime_ : 0.0;
  world_ = &world;
  lastRealTime_ = now;

  SDL_LockAudioDevice(device_);
  if (!sameWorld) mixer_->Apply({}, 0.0);  // another world's sources are not these
  mixer_->Apply(next_, elapsed);
  SDL_UnlockAudioDevice(device_);
  // The mixer now reads only the clips of next_; the previous snapshot's
  // clips may go when next_ is refilled.
  current_.swap(next_);
}

int AudioDevice::PlayingVoices() const {
  if (device_ == 0) return 0;
  SDL_LockAudioDevice(device_);
  const int n = mixer_->PlayingVoices();
  SDL_UnlockAudioDevice(device_);
  return n;
}

}  // namespace engine
