/*
 * Plays a sound effect through the shared sound manager, or does nothing without a clip or
 * manager.
 */
#include "game/ui/ClickSound.hpp"

#include "game/audio/SoundManager.hpp"
#include "game/foundation/ExtensionsSound.hpp"

namespace ui {

void PlayClick(const SFX& sfx) {
  if (sfx.clip.empty() || !SoundManager::instance) return;
  Extensions::Play(SoundManager::instance->Source(), sfx);
}

}  // namespace ui
