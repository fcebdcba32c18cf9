/*
 * Keeps one manager registered across scene loads and lends out its idle sources.
 */
#include "game/audio/SoundManager.hpp"

#include "engine/core/World.hpp"

SoundManager* SoundManager::instance = nullptr;

void SoundManager::OnEnable() {
  if (instance != nullptr && instance != this) {
    world().Destroy(sceneObject());
    return;
  }
  instance = this;
  world().KeepAcrossLoads(sceneObject());
}

void SoundManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the kept manager.
  if (instance == this) instance = nullptr;
}

engine::AudioSource& SoundManager::Source() {
  for (const auto& source : sources) {
    // Nothing is reserved: until the returned source plays, the next call gets it again.
    if (!source->isPlaying()) return *source;
  }
  return sceneObject().AddComponent<engine::AudioSource>();
}

void SoundManager::StopSounds() {
  for (const auto& source : sources) {
    if (source->isPlaying()) source->Stop();
  }
}
