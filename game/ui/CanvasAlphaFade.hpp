#pragma once
// Fades a group of interface elements to an alpha, with events when the
// fade begins, when it completes and `invokeDelay` after that; screens
// fade in and out with it and chain what follows on the events. By
// default it counts real time, so it runs on the pause screen. It can also
// make the group take or ignore the pointer.
//
// Needs a CanvasGroup on its own object; it adds one when it wakes without
// it, and takes it as `group` when none was given.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class CanvasGroup;
}

class CanvasAlphaFade : public engine::Component {
 public:
  // Fade to targetAlpha whenever enabled.
  bool autoRun = false;
  // Put the alpha back to what it was at enable time when disabled.
  bool resetOnDisable = false;
  // Count the fade and its waits in real time rather than game time.
  bool unscaledTime = true;
  float targetAlpha = 1;
  float startDelay = 0;
  float transitionDuration = 0.25f;
  engine::Ref<engine::CanvasGroup> group;
  engine::EventList OnFadeBegin;
  engine::EventList OnFadeComplete;
  engine::EventList OnFadeCompleteDelayed;
  // Seconds between the two end events.
  float invokeDelay = 1;

  // Starts a fade to `alpha` after `delay` seconds over `duration`; a fade
  // already running goes on too.
  void FadeTo(float alpha, float delay, float duration);
  // The group takes the pointer (and stops it) exactly when `value`.
  void SetInteractable(bool value);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Routine Fade(float alpha, float delay, float duration);
  float Delta() const;

  float initAlpha = 1;
};
