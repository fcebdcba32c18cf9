#pragma once
// The escape timer: shows the level's play time (the level manager's
// GameTime) on a display in the level while the level runs. When the candy
// lock opens, StopTimer freezes it: the display turns green, a chime plays,
// the escape time is written on the level's time label and reported to the
// leaderboard in milliseconds.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/render/Light.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "game/foundation/SFX.hpp"

class UIText;

class Timer : public engine::Component {
 public:
  static Timer* instance;

  engine::Ref<engine::Text> timeText;       // the running display
  engine::Ref<UIText> levelTimeText;        // receives "Escape time MM:SS"
  engine::Ref<engine::Light> backlight;     // the display's light
  SFX stopSFX;

  // The play time as "MM:SS" (minutes with at least two digits). Remembers
  // the minutes, seconds and time it formatted, which StopTimer reports.
  std::string CurrentTime();
  // Refreshes the display every frame, from the frame after it starts.
  engine::Routine StartTimer();
  void StopTimer();

  int32_t Minutes() const { return minutes; }
  int32_t Seconds() const { return seconds; }
  // The GameTime read by the last CurrentTime.
  float Time() const { return time; }
  const std::string& TimeToString() const { return timeToString; }
  bool IsRunning() const { return timerRoutine.IsRunning(); }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  int32_t minutes = 0;
  int32_t seconds = 0;
  float time = 0;
  std::string timeToString;
  engine::RoutineHandle timerRoutine;
};
