#pragma once
// The sound of a level: the one-shot pool (kept from the first scene on),
// the ambient bed and the pause screen's music.
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "game/level/LevelFile.hpp"

class Ambience;
class PauseAmbience;
class SoundManager;

// The first call of a run makes the manager; later scenes' copies remove
// themselves.
SoundManager& BuildSoundManager(engine::World& world);
Ambience& BuildAmbience(engine::World& world, const AmbienceValues& values);
// The music plays while `pauseScreen` is active.
PauseAmbience& AddPauseMusic(engine::SceneObject& pauseScreen);
