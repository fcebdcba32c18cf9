#pragma once
// What the player sees when the enemy catches them (see LevelScreens.hpp):
// the enemy's face close up filling the screen, trembling, with a sting
// and a glitching "CAUGHT"; after the last life the face gives way to a
// card that tells how the run ended. Both fade in and out in real time.
// CatchAftermath decides how long each stays.
#include <memory>

#include "game/screens/LevelScreens.hpp"

namespace engine {
class Texture;
}

// The face, painted by code: a dark, mottled head with burning red eyes in
// deep sockets and a wide grin of pale teeth. 16:9, made once.
std::shared_ptr<engine::Texture> EnemyFaceTexture();

// Fills the catch part of `screens`; both screens start inactive.
void BuildCatchScreens(engine::World& w, engine::Transform& canvas, GameManager& gm, const LevelData& level,
                       LevelScreens& screens);
