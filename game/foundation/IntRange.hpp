#pragma once
// A designer-set pair of bounds for a random integer; the upper bound is
// never drawn.
#include <cstdint>

struct IntRange {
  int32_t min = 0;
  int32_t max = 1;

  // A new draw in [min, max) on every call; min when max <= min.
  int32_t Value() const;
};
