#pragma once
// A cell's address on the maze grid: x is the column (east), z the row
// (north), one world unit per step.
#include <cstdint>

struct IntVector2 {
  int32_t x = 0;
  int32_t z = 0;

  constexpr IntVector2() = default;
  constexpr IntVector2(int32_t x_, int32_t z_) : x(x_), z(z_) {}

  friend constexpr IntVector2 operator+(IntVector2 a, IntVector2 b) { return {a.x + b.x, a.z + b.z}; }
  friend constexpr bool operator==(IntVector2, IntVector2) = default;
};
