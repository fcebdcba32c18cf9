#pragma once
// Records the draws of the shared generator for as long as it lives.
#include <vector>

#include "engine/core/Random.hpp"

class RandomDraws {
 public:
  RandomDraws() {
    engine::Random::Shared().SetObserver([this](const engine::RandomDraw& d) { draws.push_back(d); });
  }
  ~RandomDraws() { engine::Random::Shared().SetObserver({}); }
  RandomDraws(const RandomDraws&) = delete;
  RandomDraws& operator=(const RandomDraws&) = delete;

  std::vector<engine::RandomDraw> draws;
};
