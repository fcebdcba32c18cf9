#include "game/sounds/Sounds.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace sounds {
namespace {

constexpr int kRate = 22050;

// Samples in `seconds`, worked out in the type the length is given in: a
// float and a double of the same length can differ by one sample.
std::size_t Count(double seconds) { return static_cast<std::size_t>(seconds * kRate); }
std::size_t Count(float seconds) { return static_cast<std::size_t>(seconds * kRate); }

// A clip of `count` samples whose samples are made when it is first heard:
// a run that never plays it (headless above all) needs only its length.
engine::ClipRef Lazy(const char* name, std::size_t count, std::function<std::vector<float>()> make) {
  return engine::AudioClip::Synthesized(name, count, kRate, std::move(make));
}

constexpr double kPi = 3.14159265358979;

// A uniform draw in [-1, 1] from a plain linear congruential step, so every
// run makes the same sound.
double NoiseStep(uint32_t& state) {
  state = state * 1664525u + 1013904223u;
  return (static_cast<double>(state >> 8) / 16777216.0) * 2.0 - 1.0;
}

// A soft, bell-like note: a fundamental with two quiet harmonics, a short
// attack and a long decay.
void AddNote(std::vector<float>& s, double start, double hz, double seconds, double gain) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  const std::size_t count = static_cast<std::size_t>(seconds * kRate);
  for (std::size_t i = 0; i < count && first + i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double w = 2.0 * kPi * hz * t;
    double tone = std::sin(w) + 0.25 * std::sin(2 * w) * std::exp(-t * 4.0) + 0.08 * std::sin(3 * w);
    double envelope = std::min(1.0, t / 0.02) * std::exp(-t * 2.2) * std::min(1.0, (seconds - t) / 0.05);
    s[first + i] += static_cast<float>(tone * envelope * gain);
  }
}

// One heartbeat, "lub-dub": two low thumps a fifth of a second apart.
void AddHeartbeat(std::vector<float>& s, double start, double gain) {
  for (double offset : {0.0, 0.22}) {
    const double beatGain = offset == 0.0 ? gain : gain * 0.7;
    const std::size_t first = static_cast<std::size_t>((start + offset) * kRate);
    double phase = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(0.25 * kRate) && first + i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      phase += 2.0 * kPi * (58.0 - 20.0 * t / 0.25) / kRate;
      double envelope = std::min(1.0, t / 0.008) * std::exp(-t * 18.0);
      s[first + i] += static_cast<float>(std::sin(phase) * envelope * beatGain);
    }
  }
}

// A far creak: a wavering low tone with a rough edge, quiet and dulled, as
// if through walls.
void AddDistantCreak(std::vector<float>& s, double start, double seconds, double hz, double gain,
                     uint32_t seed) {
  const std::size_t first = static_cast<std::size_t>(start * kRate);
  uint32_t noise = seed;
  double phase = 0, dull = 0;
  for (std::size_t i = 0; i < static_cast<std::size_t>(seconds * kRate) && first + i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = hz + 25.0 * std::sin(t * 5.0) + 8.0 * std::sin(t * 41.0);
    phase += 2.0 * kPi * f / kRate;
    double rough = 0.6 * std::sin(phase) + 0.35 * std::sin(2.02 * phase) + 0.2 * NoiseStep(noise);
    dull += (rough - dull) * 0.12;
    double envelope = std::pow(std::sin(kPi * t / seconds), 2.0);
    s[first + i] += static_cast<float>(dull * envelope * gain);
  }
}

// sin(2 pi hz t + phase) at t = 0, 1/kRate, 2/kRate...: a unit vector turned
// by a fixed step, two multiply-adds a sample instead of a sine. Over the
// bed's half million steps it drifts by less than a billionth.
class Phasor {
 public:
  Phasor(double hz, double phase)
      : c_(std::cos(phase)), s_(std::sin(phase)), stepC_(std::cos(2.0 * kPi * hz / kRate)),
        stepS_(std::sin(2.0 * kPi * hz / kRate)) {}
  double Next() {
    const double v = s_;
    const double c = c_ * stepC_ - s_ * stepS_;
    s_ = s_ * stepC_ + c_ * stepS_;
    c_ = c;
    return v;
  }

 private:
  double c_, s_, stepC_, stepS_;
};

// The bed, `kBedSeconds` long. Every periodic part makes whole periods in
// the loop, and the noise is filtered round the loop, so it has no seam.
constexpr double kBedSeconds = 24.0;

std::vector<float> Bed() {
  const std::size_t n = static_cast<std::size_t>(kBedSeconds * kRate);
  std::vector<float> s(n, 0.0f);
  // The draught: noise low-passed twice over its own loop, so the filter
  // enters the loop in the state in which it leaves it. The noise is drawn
  // afresh for each pass (the same draws): kept, it would be 4 MB of doubles.
  double a = 0, b = 0;
  uint32_t state = 97;
  for (std::size_t i = 0; i < n; ++i) {
    a += (NoiseStep(state) - a) * 0.02;
    b += (a - b) * 0.02;
  }
  // 41.25, 55 and 82.5 Hz with a slow beat against 55.25: whole periods in
  // 24 s; two swells and three gusts a loop. Each sine is a phasor turned by
  // its step every sample: half a million samples of six sines would
  // otherwise be most of the game's start-up.
  Phasor d1(41.25, 0), d2(55.0, 0), d3(55.25, 0), d4(82.5, 0), swellWave(1.0 / 12.0, 0), gustWave(1.0 / 8.0, 1.0);
  state = 97;
  for (std::size_t i = 0; i < n; ++i) {
    a += (NoiseStep(state) - a) * 0.02;
    b += (a - b) * 0.02;
    double drone = 0.45 * d1.Next() + 0.35 * d2.Next() + 0.25 * d3.Next() + 0.12 * d4.Next();
    double swell = 0.7 + 0.3 * swellWave.Next();
    double gust = 0.6 + 0.4 * gustWave.Next();
    s[i] = static_cast<float>(drone * swell * 0.35 + b * gust * 2.2);
  }
  AddDistantCreak(s, 3.1, 1.4, 150.0, 0.12, 61);
  AddDistantCreak(s, 11.6, 1.1, 190.0, 0.09, 62);
  AddDistantCreak(s, 18.2, 1.8, 120.0, 0.11, 63);
  return s;
}

// Keeps a mix inside [-1, 1] with headroom.
void Normalise(std::vector<float>& s, float peak) {
  float top = 0;
  for (float v : s) top = std::max(top, std::abs(v));
  if (top <= 0) return;
  for (float& v : s) v *= peak / top;
}

// A creak: a low tone whose pitch wavers, with a rough edge of noise,
// fading in and out.
engine::ClipRef Creak(const char* name, float seconds, float baseHz, float sweep, uint32_t seed) {
  return Lazy(name, Count(seconds), [=] {
  std::vector<float> s(Count(seconds));
  uint32_t noise = seed;
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double f = baseHz + sweep * t / seconds + 12.0 * std::sin(t * 37.0);
    phase += 2.0 * 3.14159265358979 * f / kRate;
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    double envelope = std::sin(3.14159265358979 * t / seconds);
    double v = (0.6 * std::sin(phase) + 0.3 * std::sin(phase * 2.01) + 0.15 * n) * envelope;
    s[i] = static_cast<float>(v * 0.5);
  }
  return s;
  });
}

// A thud: a short falling tone with a knock of noise at the start.
engine::ClipRef Thud(const char* name, float seconds, uint32_t seed) {
  return Lazy(name, Count(seconds), [=] {
  std::vector<float> s(Count(seconds));
  uint32_t noise = seed;
  double phase = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += 2.0 * 3.14159265358979 * (90.0 - 40.0 * t / seconds) / kRate;
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    double v = std::sin(phase) * std::exp(-t * 9.0) + n * std::exp(-t * 60.0) * 0.5;
    s[i] = static_cast<float>(v * 0.7);
  }
  return s;
  });
}

// A footfall: a low bump that dies within a tenth of a second, with a
// scuff of noise smoothed by a one-pole low-pass so it stays soft.
engine::ClipRef Footfall(const char* name, float seconds, double bumpHz, double hardness, uint32_t seed) {
  return Lazy(name, Count(seconds), [=] {
  std::vector<float> s(Count(seconds));
  uint32_t noise = seed;
  double phase = 0;
  double smooth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    phase += 2.0 * 3.14159265358979 * (bumpHz * (1.0 - 0.4 * t / seconds)) / kRate;
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    smooth += (n - smooth) * (0.08 + 0.3 * hardness);
    double attack = std::min(1.0, t / 0.004);
    double v = attack * (std::sin(phase) * std::exp(-t * 35.0) + smooth * std::exp(-t * 50.0) * (0.8 + hardness));
    s[i] = static_cast<float>(v * 0.6);
  }
  return s;
  });
}

// A laugh: `bursts` syllables of a hoarse voiced tone, each a little lower
// than the one before, with breath noise between them.
engine::ClipRef Cackle(const char* name, int bursts, double baseHz, double burstSeconds, uint32_t seed) {
  const double seconds = bursts * burstSeconds + 0.1;
  return Lazy(name, Count(seconds), [=] {
  std::vector<float> s(Count(seconds));
  uint32_t noise = seed;
  double phase = 0;
  double smooth = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    int burst = std::min(bursts - 1, static_cast<int>(t / burstSeconds));
    double local = (t - burst * burstSeconds) / burstSeconds;  // 0..1 within a syllable
    double f = baseHz * (1.0 - 0.06 * burst) * (1.0 + 0.08 * (1.0 - local));
    phase += 2.0 * 3.14159265358979 * f / kRate;
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    smooth += (n - smooth) * 0.2;
    // Voiced for the first two thirds of a syllable, breath after it.
    double voice = local < 0.66 ? std::sin(3.14159265358979 * local / 0.66) : 0.0;
    double breath = 0.25 * std::sin(3.14159265358979 * local);
    double harmonic = std::sin(phase) + 0.5 * std::sin(2 * phase) + 0.3 * std::sin(3 * phase);
    double fade = std::min(1.0, (seconds - t) / 0.1);
    s[i] = static_cast<float>((voice * harmonic * 0.35 + breath * smooth) * fade * 0.6);
  }
  return s;
  });
}

// Samples of a locker's parts, laid into one buffer at their own times.
// A metal ring: inharmonic partials of a struck sheet, dying at `decay` per
// second, with a click of noise at the strike.
void AddRing(std::vector<float>& s, double at, double baseHz, double decay, double gain, uint32_t seed) {
  static const double partials[] = {1.0, 2.76, 5.40, 8.93};
  static const double weights[] = {1.0, 0.6, 0.35, 0.2};
  uint32_t noise = seed;
  const std::size_t start = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = start; i < s.size(); ++i) {
    double t = static_cast<double>(i - start) / kRate;
    double v = 0;
    for (int k = 0; k < 4; ++k) v += weights[k] * std::sin(2.0 * 3.14159265358979 * baseHz * partials[k] * t);
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    s[i] += static_cast<float>(gain * (v * 0.3 * std::exp(-t * decay) + n * std::exp(-t * 400.0) * 0.5));
  }
}

// A wooden knock: a low hollow tone of a panel, gone in a tenth of a second.
void AddKnock(std::vector<float>& s, double at, double hz, double gain, uint32_t seed) {
  uint32_t noise = seed;
  double smooth = 0;
  const std::size_t start = static_cast<std::size_t>(at * kRate);
  for (std::size_t i = start; i < s.size(); ++i) {
    double t = static_cast<double>(i - start) / kRate;
    noise = noise * 1664525u + 1013904223u;
    double n = (static_cast<double>(noise >> 8) / 16777216.0) * 2.0 - 1.0;
    smooth += (n - smooth) * 0.15;
    double v = std::sin(2.0 * 3.14159265358979 * hz * (1.0 - 0.3 * t) * t) * std::exp(-t * 28.0) +
               smooth * std::exp(-t * 45.0) * 1.2;
    s[i] += static_cast<float>(gain * v);
  }
}

// A dry hinge: a thin squeak whose pitch climbs and wavers, over `seconds`.
void AddSqueak(std::vector<float>& s, double at, double seconds, double fromHz, double toHz, double gain) {
  double phase = 0;
  const std::size_t start = static_cast<std::size_t>(at * kRate);
  const std::size_t end = std::min(s.size(), start + static_cast<std::size_t>(seconds * kRate));
  for (std::size_t i = start; i < end; ++i) {
    double t = static_cast<double>(i - start) / kRate;
    double f = fromHz + (toHz - fromHz) * t / seconds + 40.0 * std::sin(t * 55.0);
    phase += 2.0 * 3.14159265358979 * f / kRate;
    double envelope = std::sin(3.14159265358979 * t / seconds);
    s[i] += static_cast<float>(gain * envelope * (std::sin(phase) + 0.3 * std::sin(phase * 3.0)));
  }
}

std::vector<float> Clamped(std::vector<float> s) {
  for (float& v : s) v = std::clamp(v, -1.0f, 1.0f);
  return s;
}

}  // namespace

engine::ClipRef AmbienceBed() {
  static const engine::ClipRef clip = Lazy("ambience", Count(kBedSeconds), [] {
    std::vector<float> s = Bed();
    Normalise(s, 0.8f);
    return s;
  });
  return clip;
}

engine::ClipRef AmbienceBedWithHeartbeat() {
  static const engine::ClipRef clip = Lazy("ambience with heartbeat", Count(kBedSeconds), [] {
    std::vector<float> s = Bed();
    // 50 beats a minute: twenty in the loop, the last ending well before it.
    for (int beat = 0; beat < 20; ++beat) AddHeartbeat(s, beat * 1.2, 0.6);
    Normalise(s, 0.8f);
    return s;
  });
  return clip;
}

float PauseMusicSeconds() { return 4.8f; }

engine::ClipRef PauseMusic() {
  static const engine::ClipRef clip = Lazy("pause music", Count(static_cast<double>(PauseMusicSeconds())), [] {
    const double seconds = PauseMusicSeconds();
    std::vector<float> s(Count(seconds), 0.0f);
    // A3 C4 E4 A4 | G4 E4 C4 B3: up the A minor chord and back down to the
    // leading note, which the restart resolves to A.
    const double notes[] = {220.0, 261.63, 329.63, 440.0, 392.0, 329.63, 261.63, 246.94};
    for (int i = 0; i < 8; ++i) AddNote(s, i * 0.6, notes[i], i == 7 ? 0.6 : 1.4, 0.3);
    // A low A under the first half, an E under the second.
    AddNote(s, 0.0, 110.0, 2.4, 0.22);
    AddNote(s, 2.4, 82.41, 2.4, 0.22);
    // The last tenth of a second fades, so the restart never clicks.
    for (std::size_t i = 0; i < s.size(); ++i) {
      double left = seconds - static_cast<double>(i) / kRate;
      if (left < 0.1) s[i] *= static_cast<float>(left / 0.1);
    }
    Normalise(s, 0.7f);
    return s;
  });
  return clip;
}

engine::ClipRef TimerStop() {
  static const engine::ClipRef clip = Lazy("timer stop", Count(1.2), [] {
    std::vector<float> s(Count(1.2), 0.0f);
    AddNote(s, 0.0, 659.25, 1.2, 0.4);   // E5
    AddNote(s, 0.12, 987.77, 1.08, 0.4); // B5
    Normalise(s, 0.7f);
    return s;
  });
  return clip;
}

engine::ClipRef EscapeSting() {
  static const engine::ClipRef clip = Lazy("escape sting", Count(3.2), [] {
    std::vector<float> s(Count(3.2), 0.0f);
    // A2 E3 A3 C4, then the C sharp that lifts it, over the low A.
    const double notes[] = {110.0, 164.81, 220.0, 261.63, 277.18};
    for (int i = 0; i < 5; ++i) AddNote(s, i * 0.28, notes[i], 3.2 - i * 0.28, i == 4 ? 0.34 : 0.26);
    Normalise(s, 0.6f);
    return s;
  });
  return clip;
}

engine::ClipRef ButtonClick() {
  static const engine::ClipRef clip = Lazy("button click", Count(0.06), [] {
    std::vector<float> s(Count(0.06), 0.0f);
    uint32_t noise = 5;
    double dull = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      dull += (NoiseStep(noise) - dull) * 0.35;
      double knock = std::sin(2.0 * kPi * 820.0 * t) * std::exp(-t * 90.0);
      s[i] = static_cast<float>((0.6 * knock + 0.4 * dull * std::exp(-t * 140.0)) * 0.5);
    }
    return s;
  });
  return clip;
}

const std::vector<engine::ClipRef>& LockerOpen() {
  // The latch clicks, the metal door rings faintly, the hinge squeaks open.
  static const std::vector<engine::ClipRef> clips = [] {
    std::vector<engine::ClipRef> out;
    const double hinge[] = {620.0, 540.0};
    for (int k = 0; k < 2; ++k) {
      const double hz = hinge[k];
      out.push_back(Lazy(k == 0 ? "locker open 1" : "locker open 2", Count(0.6), [k, hz] {
        std::vector<float> s(Count(0.6), 0.0f);
        AddRing(s, 0.0, 1850.0 + 160.0 * k, 60.0, 0.35, 61 + k);
        AddKnock(s, 0.02, 140.0, 0.35, 63 + k);
        AddRing(s, 0.03, 310.0 - 20.0 * k, 9.0, 0.25, 65 + k);
        AddSqueak(s, 0.08, 0.42, hz, hz * 1.5, 0.12);
        return Clamped(std::move(s));
      }));
    }
    return out;
  }();
  return clips;
}

const std::vector<engine::ClipRef>& LockerClose() {
  // The door slams on its wooden frame, the sheet rings, the latch snaps.
  static const std::vector<engine::ClipRef> clips = [] {
    std::vector<engine::ClipRef> out;
    for (int k = 0; k < 2; ++k) {
      out.push_back(Lazy(k == 0 ? "locker close 1" : "locker close 2", Count(0.55), [k] {
        std::vector<float> s(Count(0.55), 0.0f);
        AddSqueak(s, 0.0, 0.12, 700.0 - 60.0 * k, 520.0, 0.08);
        AddKnock(s, 0.1, 95.0 + 10.0 * k, 0.8, 71 + k);
        AddRing(s, 0.1, 280.0 + 25.0 * k, 7.0, 0.45, 73 + k);
        AddRing(s, 0.16, 2100.0 - 150.0 * k, 80.0, 0.3, 75 + k);
        return Clamped(std::move(s));
      }));
    }
    return out;
  }();
  return clips;
}

const std::vector<engine::ClipRef>& Laughs() {
  static const std::vector<engine::ClipRef> clips = {Cackle("laugh 1", 5, 110.0, 0.22, 41),
                                                     Cackle("laugh 2", 6, 98.0, 0.2, 42),
                                                     Cackle("laugh 3", 4, 120.0, 0.26, 43)};
  return clips;
}

const std::vector<engine::ClipRef>& ShortLaughs() {
  static const std::vector<engine::ClipRef> clips = {Cackle("short laugh 1", 2, 115.0, 0.2, 51),
                                                     Cackle("short laugh 2", 2, 104.0, 0.18, 52)};
  return clips;
}

engine::ClipRef ChaseDrone() {
  // Whole periods of every partial in 4 s, so the loop has no seam.
  constexpr double kSeconds = 4.0;
  static const engine::ClipRef clip = Lazy("chase drone", Count(kSeconds), [] {
    std::vector<float> s(Count(kSeconds));
    const double pi2 = 2.0 * 3.14159265358979;
    for (std::size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double v = 0.5 * std::sin(pi2 * 55.0 * t) + 0.35 * std::sin(pi2 * 55.5 * t) + 0.2 * std::sin(pi2 * 82.5 * t);
      double pulse = 0.75 + 0.25 * std::sin(pi2 * 1.0 * t);  // a slow heartbeat-like swell
      s[i] = static_cast<float>(v * pulse * 0.45);
    }
    return s;
  });
  return clip;
}

const std::vector<engine::ClipRef>& Steps() {
  static const std::vector<engine::ClipRef> clips = {
      Footfall("step 1", 0.16f, 75.0, 0.0, 21), Footfall("step 2", 0.16f, 68.0, 0.05, 22),
      Footfall("step 3", 0.16f, 80.0, 0.0, 23), Footfall("step 4", 0.16f, 71.0, 0.05, 24)};
  return clips;
}

const std::vector<engine::ClipRef>& RunningSteps() {
  static const std::vector<engine::ClipRef> clips = {
      Footfall("run step 1", 0.2f, 58.0, 0.6, 31), Footfall("run step 2", 0.2f, 52.0, 0.7, 32),
      Footfall("run step 3", 0.2f, 61.0, 0.6, 33)};
  return clips;
}

engine::ClipRef DoorOpen() {
  static const engine::ClipRef clip = Creak("door open", 0.7f, 180.0f, 140.0f, 7);
  return clip;
}

engine::ClipRef DoorClose() {
  static const engine::ClipRef clip = Thud("door close", 0.35f, 11);
  return clip;
}

engine::ClipRef ScareSting() {
  constexpr double seconds = 1.6;
  static const engine::ClipRef clip = Lazy("scare sting", Count(seconds), [] {
    std::vector<float> s(Count(seconds), 0.0f);
    uint32_t noise = 71;
    double smooth = 0;
    // A cluster of clashing, rasping tones a semitone apart, bending up
    // as they scream, over a burst of noise and a low blow to the chest.
    const double cluster[] = {392.0, 415.3, 587.33, 622.25, 830.61};
    double phases[5] = {0, 0, 0, 0, 0};
    double boom = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double attack = std::min(1.0, t / 0.006);
      const double scream = attack * std::exp(-t * 1.6);
      double v = 0;
      for (int k = 0; k < 5; ++k) {
        const double bend = 1.0 + 0.12 * (1.0 - std::exp(-t * 3.0)) + 0.01 * std::sin(t * 40.0 + k);
        phases[k] += cluster[k] * bend / kRate;
        const double saw = 2.0 * (phases[k] - std::floor(phases[k])) - 1.0;
        v += saw * 0.2;
      }
      smooth += (NoiseStep(noise) - smooth) * 0.35;
      boom += 2.0 * kPi * (70.0 - 35.0 * std::min(1.0, t / 0.4)) / kRate;
      const double thump = std::sin(boom) * attack * std::exp(-t * 5.0);
      s[i] = static_cast<float>(v * scream + smooth * attack * std::exp(-t * 7.0) * 0.9 + thump * 0.9);
    }
    Normalise(s, 0.9f);
    return s;
  });
  return clip;
}

engine::ClipRef PopUpChime() {
  static const engine::ClipRef clip = Lazy("pop-up chime", Count(0.9), [] {
    std::vector<float> s(Count(0.9), 0.0f);
    AddNote(s, 0.0, 523.25, 0.9, 0.35);   // C5
    AddNote(s, 0.08, 783.99, 0.82, 0.3);  // G5
    Normalise(s, 0.5f);
    return s;
  });
  return clip;
}

engine::ClipRef EmptyThud() {
  static const engine::ClipRef clip = Lazy("empty cabinet", Count(0.7), [] {
    std::vector<float> s(Count(0.7), 0.0f);
    AddNote(s, 0.0, 196.0, 0.7, 0.35);   // G3, then down a tritone
    AddNote(s, 0.14, 138.59, 0.56, 0.3);
    Normalise(s, 0.45f);
    return s;
  });
  return clip;
}

}  // namespace sounds
