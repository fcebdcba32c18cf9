/*
 * Answers time queries from the current world's clock. With no current world, reads fall back to a
 * default clock: zero times and a scale of 1.
 */
#include "engine/core/Time.hpp"

#include "engine/core/World.hpp"

namespace engine {
namespace {
const Clock& C() {
  static const Clock none;
  World* w = World::CurrentOrNull();
  return w ? w->clock() : none;
}
}  // namespace

// In a physics step the scale acts only as a switch: 0.5 still gives 0.02, and 0 gives 0.
float Time::DeltaTime() { return C().inFixedStep ? kFixedDeltaTime * (C().timeScale > 0 ? 1.0f : 0.0f) : C().deltaTime; }
float Time::UnscaledDeltaTime() { return C().unscaledDeltaTime; }
double Time::GameTime() { return C().inFixedStep ? C().fixedTime : C().gameTime; }
double Time::RealTime() { return C().realTime; }
float Time::TimeScale() { return C().timeScale; }
void Time::SetTimeScale(float scale) {
  if (scale < 0) throw InvalidOperation("The time scale cannot be negative.");
  World::Current().clock().timeScale = scale;
}
float Time::FixedDeltaTime() { return kFixedDeltaTime; }
int64_t Time::FrameCount() { return C().frameCount; }

}  // namespace engine
