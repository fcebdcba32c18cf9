#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "game/sounds/Sounds.hpp"

namespace sounds {
namespace {

constexpr int kRate = 22050;
constexpr double kPi2 = 2.0 * 3.14159265358979;

// Noise in [-1, 1] from a small linear congruential generator.
struct Noise {
  uint32_t state;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return (static_cast<double>(state >> 8) / 16777216.0) * 2.0 - 1.0;
  }
};

std::vector<float> Silence(double seconds) { return std::vector<float>(static_cast<std::size_t>(seconds * kRate)); }

double Seconds(std::size_t i) { return static_cast<double>(i) / kRate; }

// Adds a hinge creak starting at `at`: a wavering tone swept upwards with a
// rough, low-passed edge.
void AddCreak(std::vector<float>& s, double at, double seconds, double hz, double sweep, double gain, uint32_t seed) {
  Noise noise{seed};
  double phase = 0, smooth = 0;
  const auto first = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = first; i < s.size() && Seconds(i - first) < seconds; ++i) {
    const double t = Seconds(i - first);
    const double f = hz + sweep * t / seconds + 9.0 * std::sin(t * 41.0) + 5.0 * std::sin(t * 113.0);
    phase += kPi2 * f / kRate;
    smooth += (noise.Next() - smooth) * 0.25;
    const double env = std::sin(3.14159265358979 * t / seconds);
    // A bowed, buzzing edge: the tone clipped a little.
    const double tone = std::tanh(2.5 * std::sin(phase)) * 0.5 + 0.2 * std::sin(phase * 3.02);
    s[i] += static_cast<float>((tone + 0.3 * smooth) * env * gain);
  }
}

// Adds a knock at `at`: a falling low tone and a burst of noise.
void AddKnock(std::vector<float>& s, double at, double hz, double decay, double gain, uint32_t seed) {
  Noise noise{seed};
  double phase = 0;
  const auto first = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = first; i < s.size(); ++i) {
    const double t = Seconds(i - first);
    phase += kPi2 * hz * (1.0 - 0.3 * std::min(1.0, t * 8.0)) / kRate;
    s[i] += static_cast<float>((std::sin(phase) * std::exp(-t * decay) + 0.6 * noise.Next() * std::exp(-t * 70.0)) *
                               gain);
  }
}

// Adds a metallic ping at `at`: inharmonic partials that ring briefly.
void AddPing(std::vector<float>& s, double at, double hz, double decay, double gain) {
  const auto first = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = first; i < s.size(); ++i) {
    const double t = Seconds(i - first);
    const double v = std::sin(kPi2 * hz * t) + 0.6 * std::sin(kPi2 * hz * 2.76 * t) + 0.3 * std::sin(kPi2 * hz * 5.4 * t);
    s[i] += static_cast<float>(v * std::exp(-t * decay) * gain);
  }
}

// Adds a bell-like tone at `at` with a soft attack.
void AddChime(std::vector<float>& s, double at, double hz, double decay, double gain) {
  const auto first = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = first; i < s.size(); ++i) {
    const double t = Seconds(i - first);
    const double attack = std::min(1.0, t / 0.006);
    const double v = std::sin(kPi2 * hz * t) + 0.35 * std::sin(kPi2 * hz * 2.0 * t) + 0.15 * std::sin(kPi2 * hz * 3.0 * t);
    s[i] += static_cast<float>(v * attack * std::exp(-t * decay) * gain);
  }
}

// Soft limit, so layered parts never clip.
std::vector<float> Limit(std::vector<float> s) {
  for (float& v : s) v = static_cast<float>(std::tanh(v));
  return s;
}

// A clip of `seconds` whose samples are made when it is first heard.
engine::ClipRef Lazy(const char* name, double seconds, std::function<std::vector<float>()> make) {
  return engine::AudioClip::Synthesized(name, static_cast<std::size_t>(seconds * kRate), kRate, std::move(make));
}

}  // namespace

engine::ClipRef CabinetOpen() {
  static const engine::ClipRef clip = Lazy("cabinet open", 0.6, [] {
    auto s = Silence(0.6);
    // Two small doors, a hair apart, the right one a little higher.
    AddCreak(s, 0.0, 0.45, 330.0, 160.0, 0.35, 61);
    AddCreak(s, 0.08, 0.42, 390.0, 120.0, 0.3, 62);
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef CabinetClose() {
  static const engine::ClipRef clip = Lazy("cabinet close", 0.3, [] {
    auto s = Silence(0.3);
    AddKnock(s, 0.0, 150.0, 25.0, 0.5, 63);
    AddKnock(s, 0.05, 170.0, 30.0, 0.4, 64);
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef Pickup() {
  static const engine::ClipRef clip = Lazy("pickup", 0.6, [] {
    auto s = Silence(0.6);
    AddChime(s, 0.0, 659.25, 7.0, 0.3);   // E5
    AddChime(s, 0.09, 987.77, 6.0, 0.28);  // B5
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef PouchRustle() {
  static const engine::ClipRef clip = Lazy("pouch rustle", 0.25, [] {
    auto s = Silence(0.25);
    Noise noise{65};
    double smooth = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = Seconds(i);
      smooth += (noise.Next() - smooth) * 0.35;
      const double env = std::sin(3.14159265358979 * t / 0.25) * (0.7 + 0.3 * std::sin(t * 90.0));
      s[i] = static_cast<float>(smooth * env * 0.5);
    }
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef LockFlip() {
  static const engine::ClipRef clip = Lazy("lock flip", 0.45, [] {
    auto s = Silence(0.45);
    // A ratchet: clicks that slow down as the pair settles.
    double at = 0;
    for (int k = 0; k < 6; ++k) {
      AddPing(s, at, 2400.0 - 120.0 * k, 180.0, 0.16);
      AddKnock(s, at, 900.0, 200.0, 0.1, 70u + static_cast<uint32_t>(k));
      at += 0.035 + 0.012 * k;
    }
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef LockClick() {
  static const engine::ClipRef clip = Lazy("lock click", 0.9, [] {
    auto s = Silence(0.9);
    AddPing(s, 0.0, 1800.0, 60.0, 0.25);
    AddKnock(s, 0.06, 110.0, 14.0, 0.7, 81);
    AddPing(s, 0.06, 620.0, 9.0, 0.2);
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef ClockTick() {
  static const engine::ClipRef clip = Lazy("clock tick", 1.0, [] {
    auto s = Silence(1.0);
    AddPing(s, 0.0, 3100.0, 260.0, 0.22);  // tick
    AddPing(s, 0.5, 2500.0, 260.0, 0.18);  // tock
    return Limit(std::move(s));
  });
  return clip;
}

engine::ClipRef ExitDoorOpen() {
  static const engine::ClipRef clip = Lazy("exit door open", 1.8, [] {
    auto s = Silence(1.8);
    AddCreak(s, 0.0, 1.4, 120.0, 70.0, 0.45, 91);
    AddCreak(s, 0.3, 0.9, 210.0, -50.0, 0.2, 92);
    AddKnock(s, 1.4, 70.0, 8.0, 0.8, 93);
    return Limit(std::move(s));
  });
  return clip;
}

}  // namespace sounds
