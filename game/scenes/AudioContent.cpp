/*
 * Creates the sound objects of a level and fills in their clips, groups and fade values; it makes
 * no play call itself. Each builder returns the component it added, so the caller can adjust it
 * further.
 */
#include "game/scenes/AudioContent.hpp"

#include "engine/audio/AudioSource.hpp"
#include "game/audio/Ambience.hpp"
#include "game/audio/PauseAmbience.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/sounds/Sounds.hpp"

namespace {
// Enough for a button, a pick-up, the lock and the door at once.
constexpr int kPooledSources = 8;
}  // namespace

SoundManager& BuildSoundManager(engine::World& world) {
  auto& o = world.CreateObject("Sound Manager");
  auto& manager = o.AddComponent<SoundManager>();
  // All the sources sit on the manager's own object, and the list is how it gets them.
  for (int i = 0; i < kPooledSources; ++i) manager.sources.push_back(o.AddComponent<engine::AudioSource>());
  return manager;
}

Ambience& BuildAmbience(engine::World& world, const AmbienceValues& values) {
  auto& o = world.CreateObject("Ambience");
  auto& source = o.AddComponent<engine::AudioSource>();
  source.clip = values.heartbeat ? sounds::AmbienceBedWithHeartbeat() : sounds::AmbienceBed();
  source.loop = true;
  source.group = engine::AudioGroup::Music;
  auto& ambience = o.AddComponent<Ambience>();
  ambience.volume = values.volume;
  return ambience;
}

PauseAmbience& AddPauseMusic(engine::SceneObject& pauseScreen) {
  auto& source = pauseScreen.AddComponent<engine::AudioSource>();
  source.ignoreListenerPause = true;
  source.group = engine::AudioGroup::Music;
  auto& music = pauseScreen.AddComponent<PauseAmbience>();
  music.clip.clip = {sounds::PauseMusic()};
  music.clip.volume = 0.35f;
  // The phrase is started again as it ends, so it loops as one piece.
  music.loopLength = sounds::PauseMusicSeconds();
  music.startDelay = 0.5f;
  music.fadeIn = true;
  music.fadeDuration = 2.0f;
  // Taken as fractions of the fade, the middle key lies 0.3 x 2 = 0.6 seconds in at level 0.55, so
  // over half the rise comes in the first third.
  music.fadeCurve = AnimationCurve{{{0, 0}, {0.3f, 0.55f}, {1, 1}}};
  return music;
}
