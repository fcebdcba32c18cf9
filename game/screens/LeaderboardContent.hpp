#pragma once
// The leaderboard in a level: the service (kept from the first scene on),
// its panel on the level's canvas, and on the end-game screen a sting as it
// opens (its buttons are the end-game screen's own).
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"

class LeaderboardPanel;

LeaderboardPanel& BuildLeaderboard(engine::World& world, engine::Transform& canvas,
                                   engine::SceneObject& endGameScreen);
// The service and the panel alone (the main menu has its own button).
LeaderboardPanel& BuildLeaderboardPanel(engine::World& world, engine::Transform& canvas);
