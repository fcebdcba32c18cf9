/*
 * Moves a group's alpha to a target over time and raises events around the move. Awake settles
 * which group is used, OnEnable notes its alpha, and FadeTo starts the routine that does the work
 * frame by frame.
 */
#include "game/ui/CanvasAlphaFade.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/math/Math.hpp"
#include "engine/ui/CanvasGroup.hpp"

void CanvasAlphaFade::Awake() {
  engine::CanvasGroup* own = GetComponent<engine::CanvasGroup>();
  if (!own) own = &sceneObject().AddComponent<engine::CanvasGroup>();
  if (!group) group = *own;
}

void CanvasAlphaFade::OnEnable() {
  // Noted before the automatic fade starts, so a reset on disable restores the alpha from before
  // it.
  initAlpha = group->alpha;
  if (autoRun) FadeTo(targetAlpha, startDelay, transitionDuration);
}

void CanvasAlphaFade::OnDisable() {
  if (resetOnDisable) group->alpha = initAlpha;
}

void CanvasAlphaFade::FadeTo(float alpha, float delay, float duration) { StartRoutine(Fade(alpha, delay, duration)); }

void CanvasAlphaFade::SetInteractable(bool value) {
  engine::CanvasGroup& g = *group;
  g.interactable = value;
  g.blocksRaycasts = value;
}

float CanvasAlphaFade::Delta() const {
  return unscaledTime ? engine::Time::UnscaledDeltaTime() : engine::Time::DeltaTime();
}

engine::Routine CanvasAlphaFade::Fade(float alpha, float delay, float duration) {
  OnFadeBegin.Invoke();
  co_await engine::NextFrame();
  // Read before the delay, so the fade starts from this value even if the alpha changes during the
  // wait.
  const float start = group->alpha;
  float elapsed = 0;
  if (unscaledTime) co_await engine::RealSeconds(delay);
  else co_await engine::Seconds(delay);
  while (elapsed < duration) {
    elapsed += Delta();
    // The last frame usually overshoots: 0.3 s of 0.25 s is 1.2, clamped to 1, which gives the
    // target alpha.
    group->alpha = start + engine::math::Clamp01(elapsed / duration) * (alpha - start);
    co_await engine::NextFrame();
  }
  OnFadeComplete.Invoke();
  if (unscaledTime) co_await engine::RealSeconds(invokeDelay);
  else co_await engine::Seconds(invokeDelay);
  OnFadeCompleteDelayed.Invoke();
}
