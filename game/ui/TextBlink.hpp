#pragma once
// Runs a group of texts through the colours of a palette: endlessly from
// the moment it is enabled (`autoBlink`, palette 0), or a counted number
// of cycles on request, then puts the texts' own colours back. All waits
// are real time, so it blinks on the pause screen too.
//
// The palette asked for must exist and hold at least one colour; that is
// the designer's to keep (an index outside raises IndexOutOfRange).
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Color.hpp"
#include "engine/routines/Routine.hpp"
#include "game/ui/Palette.hpp"

namespace engine {
class Text;
}

class TextBlink : public engine::Component {
 public:
  bool autoBlink = true;
  // Real seconds each colour is held by the endless blink.
  float blinkDelay = 0;
  std::vector<engine::Ref<engine::Text>> targetText;
  std::vector<Palette> palette;

  // On an active object: replaces the running blink by `blink_times`
  // cycles of palette `palette_index`, lasting `blink_duration` real
  // seconds in all (each cycle followed by a rest in the own colours).
  void BlinkText(int palette_index, int blink_times, float blink_duration);
  // Stops the blink and puts back the colours the texts had at creation.
  virtual void ResetText();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 protected:
  int colorIndex = 0;
  engine::RoutineHandle blinkRoutine;
  std::vector<engine::Color> initColors;

 private:
  engine::Routine EndlessBlink();
  engine::Routine CountedBlink(int p, int n, float total);
  // One step of a colour cycle: every text takes the colour at the cursor,
  // which then advances (wrapping).
  void ColorStep(const Palette& p);
  void RestoreColors();
};
