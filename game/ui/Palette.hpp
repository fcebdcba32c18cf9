#pragma once
// A designer-set list of colours that the blinkers run through.
#include <vector>

#include "engine/math/Color.hpp"

struct Palette {
  std::vector<engine::Color> colorRange{engine::Color::White(), engine::Color::White()};
};
