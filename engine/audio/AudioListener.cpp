/*
 * Holds the pause as one plain flag that sources poll; nothing notifies them.
 */
#include "engine/audio/AudioListener.hpp"

namespace engine {
namespace {
bool listenerPaused = false;
}  // namespace

void AudioListener::SetPause(bool paused) { listenerPaused = paused; }
bool AudioListener::IsPaused() { return listenerPaused; }

}  // namespace engine
