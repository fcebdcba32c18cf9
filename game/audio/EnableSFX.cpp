/*
 * Borrows a source from the shared pool on every enable, and throws when no SoundManager is
 * registered.
 */
#include "game/audio/EnableSFX.hpp"

#include "engine/core/Error.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/foundation/ExtensionsSound.hpp"

void EnableSFX::OnEnable() {
  if (SoundManager::instance == nullptr) throw engine::MissingReference();
  Extensions::Play(SoundManager::instance->Source(), soundEffect);
}
