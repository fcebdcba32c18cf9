/*
 * Drives a group's alpha from an endless routine started on each enable, either in random jumps or
 * in steady swings.
 */
#include "game/ui/CanvasAlphaBlink.hpp"

#include "engine/core/Time.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/CanvasGroup.hpp"

void CanvasAlphaBlink::OnEnable() { StartRoutine(mode == Mode::Random ? RandomBlink() : PingPongBlink()); }

engine::Routine CanvasAlphaBlink::RandomBlink() {
  for (;;) {
    group->alpha = alphaRange.Value();
    co_await engine::RealSeconds(delay.Value());
  }
}

engine::Routine CanvasAlphaBlink::PingPongBlink() {
  for (;;) {
    // The list copies both ends, so a range changed while running takes effect from the next
    // round.
    for (float end : {alphaRange.max, alphaRange.min}) {
      // Step at once, then each frame, until the end is reached.
      for (;;) {
        engine::CanvasGroup& g = *group;
        g.alpha = engine::math::MoveTowards(g.alpha, end, PingPongSpeed * engine::Time::UnscaledDeltaTime());
        // An exact comparison, which relies on MoveTowards landing on the end itself.
        if (g.alpha == end) break;
        co_await engine::NextFrame();
      }
      co_await engine::Seconds(delay.Value());
    }
  }
}
