#pragma once
// The autoplay bot: plays the level as a person with one finger would. It
// finds the scene object tagged "Player", picks cells of the maze to visit,
// asks the navigation mesh for a path and drags on the left half of the
// screen towards the next corner — through the input system, exactly like
// a real finger, so the game cannot tell the difference.
//
// It draws from a generator of its own, so a bot run grows the same maze as
// any other run with the same seed.
#include <cstdint>
#include <vector>

#include "engine/core/Random.hpp"
#include "engine/core/WorldSystem.hpp"
#include "engine/math/Math.hpp"

namespace app {

class AutoplayBot : public engine::WorldSystem {
 public:
  explicit AutoplayBot(engine::World& world) : WorldSystem(world), random_(1) {}
  int Order() const override { return -200; }  // queues before input is read

  void Seed(uint32_t seed) { random_.Seed(seed); }
  void FrameBegin() override;

  // Cells reached so far (for tests and the log).
  int TargetsReached() const { return reached_; }

 private:
  void ChooseTarget(engine::Vec3 from);
  void Release();

  engine::Random random_;
  bool hasTarget_ = false;
  engine::Vec3 target_{0, 0, 0};
  std::vector<engine::Vec3> corners_;
  std::size_t corner_ = 0;
  bool pressing_ = false;
  engine::Vec2 anchor_{0, 0};
  double lastProgressTime_ = 0;
  float bestDistance_ = 0;
  int reached_ = 0;
};

}  // namespace app
