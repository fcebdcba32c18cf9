#pragma once
// The frame clock as game code sees it. The world advances it at the start
// of every frame; during physics steps DeltaTime() is the fixed step.

#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled length of this frame (the fixed step inside physics steps).
  static float DeltaTime();
  // Measured (or fixed, headless) length of this frame, unaffected by the scale.
  static float UnscaledDeltaTime();
  // Scaled time since the world began (fixed-step time inside physics steps).
  static double GameTime();
  static double RealTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  // Scaled seconds of one physics step.
  static float FixedDeltaTime();
  static int64_t FrameCount();

  // A frame longer than this (a stall, a breakpoint) counts as this long.
  static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
  static constexpr float kFixedDeltaTime = 0.02f;
};

// The clock's state; owned by the world.
struct Clock {
  double gameTime = 0;
  double realTime = 0;
  double fixedTime = 0;
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  int64_t frameCount = 0;
  bool inFixedStep = false;
};

}  // namespace engine
