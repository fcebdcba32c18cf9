/*
 * Asks the sound manager for a source at each call and keeps no state.
 */
#include "game/interactables/OneShot.hpp"

#include "game/audio/SoundManager.hpp"
#include "game/foundation/ExtensionsSound.hpp"

void PlayOneShot(const SFX& sfx) {
  if (SoundManager* manager = SoundManager::instance) Extensions::Play(manager->Source(), sfx);
}
