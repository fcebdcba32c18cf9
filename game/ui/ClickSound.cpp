#include "game/ui/ClickSound.hpp"

#include "game/foundation/ExtensionsSound.hpp"

#if __has_include("game/audio/SoundManager.hpp")
#include "game/audio/SoundManager.hpp"
#define MAZE_HAS_SOUND_MANAGER 1
#endif

namespace ui {

void PlayClick(const SFX& sfx) {
  if (sfx.clip.empty()) return;
#ifdef MAZE_HAS_SOUND_MANAGER
  if (SoundManager::instance) Extensions::Play(SoundManager::instance->Source(), sfx);
#endif
}

}  // namespace ui
