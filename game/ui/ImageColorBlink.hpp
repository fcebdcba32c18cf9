#pragma once
// Runs a group of images through the colours of a palette, first to last:
// endlessly once enabled (after `startDelay` of game time, palette 0), or
// a counted number of cycles on request, with a smooth return to the
// images' own colours after each cycle. The colour holds are real time;
// the start delay and the smooth return are game time.
//
// The palette asked for must exist and hold at least one colour.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/routines/Routine.hpp"
#include "game/ui/Palette.hpp"

namespace engine {
class Image;
}

class ImageColorBlink : public engine::Component {
 public:
  bool autoBlink = true;
  // Seconds of game time before the endless blink begins.
  float startDelay = 0;
  // Real seconds each colour is held by the endless blink.
  float blinkDelay = 0;
  std::vector<engine::Ref<engine::Image>> targetImages;
  std::vector<Palette> palette;

  // Replaces the running blink by `blink_times` cycles of palette
  // `palette_index` lasting `blink_duration` real seconds in all; it
  // starts at the end of this frame.
  void BlinkImage(int palette_index, int blink_times, float blink_duration);
  // Stops everything the component runs and puts the first colours back.
  void StopBlink();
  // Stops the blink and puts the first colours back.
  virtual void ResetText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine EndlessBlink();
  engine::Routine CountedBlink(int p, int n, float total);
  // Back to the first colours over `duration` seconds of game time; at once
  // for 0.
  void ResetColors(float duration);
  engine::Routine SmoothReset(float duration);
  void RestoreColors();

  engine::RoutineHandle blinkRoutine;
  std::vector<engine::Color> initColors;
  engine::RoutineHandle resetRoutine;
};
