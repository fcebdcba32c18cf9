#pragma once
// Areas of the navigation mesh. Every walkable polygon is of area 0; a
// query's area mask holds one bit per area it may use.

namespace engine {

struct NavMeshAreas {
  static constexpr int Walkable = 0;
  static constexpr int AllAreas = -1;
};

}  // namespace engine
