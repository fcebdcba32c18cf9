#pragma once
// A group of texts that game code rewrites, makes pop (jump to a size,
// then ease back to 1 in scaled game time) and makes blink through a
// palette (the TextBlink it derives from). The escape timer writes the
// final time through it.
#include <string>

#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"
#include "game/ui/TextBlink.hpp"

namespace engine {
class RectTransform;
}

class UIText : public TextBlink {
 public:
  // What pops.
  engine::Ref<engine::RectTransform> rect;

  // Every target text switched on (or off), all given `text`.
  void Draw(bool draw, const std::string& text);

  // Set target text `text_index` (which must exist), then pop and/or run a
  // counted blink. A pop grows by scale_amount * scale_direction (1 grows,
  // -1 shrinks) and lasts scale_speed seconds; blink_speed is the whole
  // blink's length.
  void UpdateText(int text_index, const std::string& text);
  void UpdateText(int text_index, const std::string& text, bool blink, int blink_times, int palette_index,
                  float blink_speed);
  void UpdateText(int text_index, const std::string& text, bool scale, engine::Vec3 scale_amount,
                  int scale_direction, float scale_speed);
  void UpdateText(int text_index, const std::string& text, bool scale, engine::Vec3 scale_amount,
                  int scale_direction, float scale_speed, bool blink, int blink_times, int palette_index,
                  float blink_speed);
  void UpdateText(bool scale, engine::Vec3 scale_amount, int scale_direction, float scale_speed, bool blink,
                  int blink_times, int palette_index, float blink_speed);

  // On an active object, starts a pop to 1 + scale_offset; a running pop
  // goes on too.
  void ScaleText(engine::Vec3 scale_offset, float scale_speed);
  // TextBlink's reset, and the pop is stopped (the scale stays where it is).
  void ResetText() override;

 private:
  void SetText(int text_index, const std::string& text);
  void PopAndBlink(bool scale, engine::Vec3 scale_amount, int scale_direction, float scale_speed, bool blink,
                   int blink_times, int palette_index, float blink_speed);
  engine::Routine Pop(engine::Vec3 scale_offset, float scale_speed);

  engine::Vec3 targetScale{1, 1, 1};
  engine::RoutineHandle scaleRoutine;
};
