// The game's sounds made in code: each one's length, known before it is
// made, is that of the samples it makes, and the samples are sound.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.hpp"
#include "game/sounds/Sounds.hpp"

// Each clip is checked for the length it gives before its samples exist and then against the
// samples themselves.
TEST(SoundsTest, EveryClipMakesTheSamplesItsLengthPromised) {
  std::vector<engine::ClipRef> clips = {
      sounds::DoorOpen(),   sounds::DoorClose(),      sounds::ChaseDrone(),  sounds::AmbienceBed(),
      sounds::AmbienceBedWithHeartbeat(), sounds::PauseMusic(), sounds::TimerStop(), sounds::EscapeSting(),
      sounds::ButtonClick(), sounds::CabinetOpen(),   sounds::CabinetClose(), sounds::Pickup(),
      sounds::PouchRustle(), sounds::LockFlip(),      sounds::LockClick(),   sounds::ClockTick(),
      sounds::ExitDoorOpen(), sounds::ScareSting(),   sounds::PopUpChime(),  sounds::EmptyThud()};
  for (const auto* list : {&sounds::Steps(), &sounds::RunningSteps(), &sounds::Laughs(), &sounds::ShortLaughs(),
                           &sounds::LockerOpen(), &sounds::LockerClose()}) {
    clips.insert(clips.end(), list->begin(), list->end());
  }
  // The clips are gathered before this, so the count at the end covers what is logged from the
  // making of samples on.
  engine::Log::Clear();
  for (const engine::ClipRef& clip : clips) {
    SCOPED_TRACE(clip->name);
    ASSERT_TRUE(clip->HasSamples());
    EXPECT_FALSE(clip->SamplesMade());
    const float length = clip->length;
    // The length has to be read before this call, since this is what makes the samples.
    const std::vector<float>& s = clip->Samples();
    // An exact match: the division is done in double and narrowed once. 22050 samples at 44100 a
    // second must give 0.5.
    EXPECT_EQ(length, static_cast<float>(static_cast<double>(s.size()) / clip->sampleRate));
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::abs(v));
    // Rules out a silent clip, and the next line one that goes past full scale.
    EXPECT_GT(peak, 0.01f);
    EXPECT_LE(peak, 1.0f);
  }
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
  EXPECT_FLOAT_EQ(sounds::PauseMusic()->length, sounds::PauseMusicSeconds());
}
