/*
 * Turns the joystick's deflection into a loudness and a step clock, and makes a sound and a noise
 * wave whenever that clock passes the next due time.
 */
#include "game/enemy/FootSteps.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/player/PlayerMovement.hpp"

namespace {
// Below this push the steps make no sound and no noise.
constexpr float kSilentDeflection = 0.4f;
constexpr float kWaveAhead = 0.1f;
constexpr float kStepDrawSpeed = 3;
}  // namespace

void FootSteps::Update() {
  PlayerMovement& p = *player;
  engine::AudioSource& s = *source;
  movement = p.InputSpeed();
  time += engine::Time::DeltaTime() * movement;
  if (movement < kSilentDeflection) {
    volume_ = 0;
  } else {
    // Rescales the push above the threshold to 0 to 1, so loudness rises from zero without a jump:
    // 0.7 gives 0.3 / 0.6 = 0.5.
    volume_ = (movement - kSilentDeflection) / (1 - kSilentDeflection);
  }
  s.volume = volume_ * stepsVolume;
  // lastStep holds the clock time at which the next step is due.
  if (time <= lastStep) return;

  Extensions::Play(s, engine::At(steps, stepCounter));
  stereoPan = -stereoPan;
  s.panStereo = stereoPan;
  noizeInitPoint = p.Position() + p.GetTransform().Forward() * kWaveAhead;
  if (NoizeVizualisator* noise = NoizeVizualisator::instance) {
    noise->DrawNoizeWave(noizeInitPoint, volume_, maxStepNoiseDistance, kStepDrawSpeed, true);
  }
  lastStep = time + stepSpeed;
  stepCounter = (stepCounter + 1) % static_cast<int32_t>(steps.size());
}
