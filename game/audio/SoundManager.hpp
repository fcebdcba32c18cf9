#pragma once
// The pool of audio sources for one-shot sounds (buttons, the inventory, the
// lock, the exit door, the timer's stop). The first manager of a run is kept
// across scene loads; the one each later scene brings removes itself, so
// every part of the game asks the same pool through `instance`.
#include <vector>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"

class SoundManager : public engine::Component {
 public:
  static SoundManager* instance;

  // The pool, on the manager's scene object.
  std::vector<engine::Ref<engine::AudioSource>> sources;

  // The first pooled source that is not playing. When all of them are, a
  // new source is added to the manager's object and given out; it does not
  // join the pool, so each such call adds one more.
  engine::AudioSource& Source();
  // Stops the pooled sources that are playing; added ones play on.
  void StopSounds();

  void OnEnable() override;
  void OnDestroy() override;
};
