#pragma once
// What a room looks like: one entry of the maze's list of settings.
#include <memory>

#include "engine/render/Material.hpp"

struct MazeRoomSettings {
  std::shared_ptr<engine::Material> floorMaterial;  // the floors of the room's cells
  std::shared_ptr<engine::Material> wallMaterial;   // walls and door frames on the room's side
};
