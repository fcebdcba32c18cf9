#pragma once
// The one shared, seedable random generator (xorshift128). Every draw of the
// game comes from here so that a seed reproduces a maze.
#include <array>
#include <cstdint>
#include <functional>

namespace engine {

// What a draw was, for tests that check the order of draws.
struct RandomDraw {
  enum class Kind { Int, Float, FloatRange } kind;
  double min, max;  // the asked range (0 and 1 for Value)
  double result;
};

class Random {
 public:
  // Starts from entropy.
  Random();
  explicit Random(uint32_t seed) { Seed(seed); }

  void Seed(int32_t seed) { Seed(static_cast<uint32_t>(seed)); }
  void Seed(uint32_t seed);

  // Integer in [min, max); `min` when max <= min.
  int32_t Range(int32_t min, int32_t max);
  // Float in [min, max], both ends included.
  float Range(float min, float max);
  // Float in [0, 1], both ends included.
  float Value();

  // Where the sequence stands: two generators with the same state draw the
  // same numbers from here on.
  std::array<uint32_t, 4> State() const { return {s_[0], s_[1], s_[2], s_[3]}; }
  // Puts the sequence where State() read it, so a recorded run replays
  // from the draw it started at. An all-zero state would only draw zeros:
  // it is refused (false).
  bool SetState(const std::array<uint32_t, 4>& state) {
    if ((state[0] | state[1] | state[2] | state[3]) == 0) return false;
    for (int i = 0; i < 4; ++i) s_[i] = state[i];
    return true;
  }

  // Sees every draw after it is made (tests); empty to stop.
  void SetObserver(std::function<void(const RandomDraw&)> observer) { observer_ = std::move(observer); }

  // The shared generator of the running program.
  static Random& Shared();

 private:
  uint32_t Next();
  void Report(RandomDraw::Kind kind, double min, double max, double result) {
    if (observer_) observer_({kind, min, max, result});
  }

  uint32_t s_[4] = {1, 2, 3, 4};
  std::function<void(const RandomDraw&)> observer_;
};

}  // namespace engine
