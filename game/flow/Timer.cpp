/*
 * A routine started in OnEnable formats the level manager's play time onto the red display once a
 * frame until StopTimer ends it and turns the display green. CurrentTime is the one place that
 * sets minutes, seconds and time. StopTimer builds both the label and the reported score from what
 * the last call left there, so the two agree; if CurrentTime has not run yet, they show zero.
 */
#include "game/flow/Timer.hpp"

#include <cmath>
#include <cstdio>

#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/math/Color.hpp"
#include "game/audio/SoundManager.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/TestKeys.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/UIText.hpp"

Timer* Timer::instance = nullptr;

namespace {

std::string TwoDigits(int32_t minutes, int32_t seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
  return text;
}

void SetDisplayColour(engine::Ref<engine::Light>& light, engine::Ref<engine::Text>& text, engine::Color c) {
  light->color = c;
  text->color = c;
}

}  // namespace

void Timer::Awake() { instance = this; }

void Timer::OnDestroy() {
  // Another timer may have taken the slot in its own Awake, so only this timer's own entry is
  // cleared.
  if (instance == this) instance = nullptr;
}

void Timer::OnEnable() {
  timerRoutine = StartRoutine(StartTimer());
  SetDisplayColour(backlight, timeText, engine::Color(1, 0, 0, 1));
}

std::string Timer::CurrentTime() {
  if (GameManager::instance == nullptr) throw engine::MissingReference("Timer needs the level manager.");
  const double gameTime = GameManager::instance->GameTime();
  const auto whole = static_cast<int32_t>(std::trunc(gameTime));
  // A play time of 125.9 truncates to 125, which gives 5 seconds and 2 minutes, shown as "02:05".
  seconds = whole % 60;
  minutes = whole / 60;
  time = static_cast<float>(gameTime);
  return TwoDigits(minutes, seconds);
}

engine::Routine Timer::StartTimer() {
  co_await engine::NextFrame();
  for (;;) {
    timeText->text = CurrentTime();
    co_await engine::NextFrame();
  }
}

void Timer::StopTimer() {
  StopRoutine(timerRoutine);
  if (SoundManager::instance == nullptr) throw engine::MissingReference("Timer needs the sound manager.");
  Extensions::Play(SoundManager::instance->Source(), stopSFX);
  SetDisplayColour(backlight, timeText, engine::Color(0, 1, 0, 1));
  // As last formatted: the time is not read again.
  timeToString = "Escape time " + TwoDigits(minutes, seconds);
  levelTimeText->UpdateText(0, timeToString);
  // A test key's help makes the time no player's own (the log said so).
  if (TestKeys::Used()) {
    engine::Log::Debug("timer: " + timeToString + " not reported (test keys)");
    // By now the routine is stopped and the display and label are written, so a helped run differs
    // only in its missing report.
    return;
  }
  if (LeaderboardService::instance == nullptr) throw engine::MissingReference("Timer needs the leaderboard service.");
  // The whole seconds the text shows, from the same truncation of the
  // double play time: the float `time` rounds 59.9999999 up to 60.
  const int64_t wholeSeconds = static_cast<int64_t>(minutes) * 60 + seconds;
  // "02:05" gives 2 × 60 + 5 = 125 seconds, reported as 125000.
  LeaderboardService::instance->ReportScore(wholeSeconds * 1000);
}
