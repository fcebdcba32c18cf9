#include "engine/core/Random.hpp"

#include <chrono>
#include <random>

namespace engine {

Random::Random() {
  std::random_device rd;
  uint32_t seed = rd() ^ static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Seed(seed);
}

void Random::Seed(uint32_t seed) {
  // Spread the seed over the state with the usual multiplier recurrence so
  // that near seeds give unrelated sequences.
  s_[0] = seed;
  for (int i = 1; i < 4; ++i) s_[i] = 1812433253u * (s_[i - 1] ^ (s_[i - 1] >> 30)) + static_cast<uint32_t>(i);
  if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[3] = 1;
}

uint32_t Random::Next() {
  uint32_t t = s_[0] ^ (s_[0] << 11);
  s_[0] = s_[1];
  s_[1] = s_[2];
  s_[2] = s_[3];
  s_[3] = s_[3] ^ (s_[3] >> 19) ^ t ^ (t >> 8);
  return s_[3];
}

int32_t Random::Range(int32_t min, int32_t max) {
  int32_t result = min;
  if (max > min) {
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    result = static_cast<int32_t>(min + static_cast<int64_t>(Next() % span));
  }
  Report(RandomDraw::Kind::Int, min, max, result);
  return result;
}

float Random::Value() {
  // 23 bits over 2^23 - 1 steps, so both 0 and 1 can come out.
  float v = static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
  Report(RandomDraw::Kind::Float, 0, 1, v);
  return v;
}

float Random::Range(float min, float max) {
  float t = static_cast<float>(Next() & 0x7FFFFFu) / 8388607.0f;
  float v = t >= 1.0f ? max : min + (max - min) * t;
  Report(RandomDraw::Kind::FloatRange, min, max, v);
  return v;
}

Random& Random::Shared() {
  static Random shared;
  return shared;
}

}  // namespace engine
