/*
 * Update waits for both the speed and the due time, then plays a step, draws its wave and sets the
 * next due time. Volume is worked out once per step, from the distance at that moment.
 */
#include "game/enemy/RunSteps.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/RipperAI.hpp"

namespace {
// Faster than this is running; the chase itself stays below it.
constexpr float kRunningSpeed = 1.25f;
constexpr float kRunWaveReach = 5;
constexpr float kRunWaveDrawSpeed = 3;
}  // namespace

void RunSteps::Start() { maxVolume = stepSource->volume; }

void RunSteps::Update() {
  RipperAI& ai = *AI;
  const auto now = static_cast<float>(engine::Time::GameTime());
  if (engine::math::Length(ai.agent->velocity()) <= kRunningSpeed || now <= nextStepTime) return;
  Step();
  if (NoizeVizualisator* noise = NoizeVizualisator::instance) {
    noise->DrawNoizeWave(ai.tform().Position(), 1, kRunWaveReach, kRunWaveDrawSpeed, false);
  }
  nextStepTime = now + stepDelay;
}

void RunSteps::Step() {
  // With maxHearDistance 5, a distance of 2 gives 1 - 0.4 = 0.6, while 7 gives -0.4, clamped to 0.
  // A silent step still plays and still draws its wave.
  delta = engine::math::Clamp01(1 - engine::math::Length(AI->PlayerVector) / maxHearDistance);
  engine::AudioSource& s = *stepSource;
  s.clip = engine::At(stepSounds, index);
  s.volume = delta * maxVolume;
  s.Play();
  index = (index + 1) % static_cast<int32_t>(stepSounds.size());
}
