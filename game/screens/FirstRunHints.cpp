#include "game/screens/FirstRunHints.hpp"

#include <algorithm>

#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/PlayerSettings.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/Locker.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/screens/UiKit.hpp"
#include "game/ui/UIButton.hpp"

std::string FirstRunHints::TextOf(Hint hint, bool keyboard) {
  switch (hint) {
    case Joystick: return keyboard ? "drag on the left to walk, or hold the arrow keys" : "drag on the left to walk";
    case Cabinet: return keyboard ? "hold USE (or E) to open" : "hold USE to open";
    case Locker: return "walk in to hide";
    case Clock: return keyboard ? "hold LOOK (or Q)" : "hold LOOK";
    case Noise: return "your steps make noise: walk slowly to stay quiet";
    case Lock: return "tap between two candies to swap them";
    case kCount: break;
  }
  return "";
}

bool FirstRunHints::Seen(Hint hint) {
  return (engine::Settings::GetInt(kSeenKey, 0) & (1 << static_cast<int>(hint))) != 0;
}

bool FirstRunHints::SeenHere(Hint hint) {
  // The store is read once and again only when a setting changes: a query
  // a frame would cost more than the rest of the hints together.
  if (!read_ || settingsGeneration_ != PlayerSettings::Generation()) {
    read_ = true;
    settingsGeneration_ = PlayerSettings::Generation();
    seen_ = engine::Settings::GetInt(kSeenKey, 0);
    on_ = PlayerSettings::Hints();
  }
  return (seen_ & (1 << static_cast<int>(hint))) != 0;
}

bool FirstRunHints::Due(Hint hint, float dt) {
  PlayerMovement& p = *player;
  Interactable* at = p.InteractableObject.Get();
  switch (hint) {
    case Joystick:
      // Counted only once the player can walk, so it never shows over a
      // grown maze's intro.
      if (p.canControl && !p.IsHidden) controlFor_ += dt;
      return controlFor_ >= walkHintDelay;
    case Cabinet: {
      auto* cabinet = dynamic_cast<::Cabinet*>(at);
      return cabinet && !cabinet->IsOpen && p.interactButton && !p.interactButton->hidden;
    }
    case Locker: return dynamic_cast<::Locker*>(at) != nullptr && !p.IsHidden;
    case Clock: return dynamic_cast<LookTarget*>(at) != nullptr && p.lookButton && !p.lookButton->hidden;
    case Noise: return p.canControl && p.footSteps && p.footSteps->IsActiveAndEnabled() && p.footSteps->Volume() > 0.5f;
    case Lock: {
      auto* lock = dynamic_cast<CandyLock*>(at);
      return lock && lock->Interacting && lock->candies.size() >= 2;
    }
    case kCount: break;
  }
  return false;
}

void FirstRunHints::Show(Hint hint) {
  showing_ = hint;
  shownFor_ = 0;
  line->text = TextOf(hint, engine::Input::System().KeyboardUsed());
  // Kept at once: a hint is worth one look, even if the run ends now.
  seen_ = engine::Settings::GetInt(kSeenKey, 0) | (1 << static_cast<int>(hint));
  engine::Settings::SetInt(kSeenKey, seen_);
}

void FirstRunHints::Hide() {
  showing_ = -1;
  group->alpha = 0;
  line->text = "";
}

void FirstRunHints::Update() {
  SeenHere(Joystick);  // brings the cached settings up to date
  if (!on_) {
    if (showing_ >= 0) Hide();
    return;
  }
  if (!player) return;
  const float dt = engine::Time::UnscaledDeltaTime();
  // Held back over the pause screen and a catch; the time on screen waits.
  const bool held = (manager && manager->IsPaused()) || player->IsCatched;
  if (showing_ >= 0) {
    if (held) {
      group->alpha = 0;
      return;
    }
    shownFor_ += dt;
    if (shownFor_ >= showSeconds) return Hide();
    const float in = fadeSeconds > 0 ? shownFor_ / fadeSeconds : 1;
    const float out = fadeSeconds > 0 ? (showSeconds - shownFor_) / fadeSeconds : 1;
    group->alpha = std::clamp(std::min(in, out), 0.0f, 1.0f);
    return;
  }
  if (held) return;
  for (int h = 0; h < kCount; ++h) {
    const Hint hint = static_cast<Hint>(h);
    if (SeenHere(hint)) continue;
    if (Due(hint, dt)) {
      Show(hint);
      return;
    }
    // Walking comes first; the rest wait for it.
    if (hint == Joystick) return;
  }
}

FirstRunHints& BuildFirstRunHints(engine::World& w, engine::Transform& canvas, GameManager* gm,
                                  PlayerMovement& player) {
  engine::RectTransform& root = uikit::Stretch(w, "First-run Hint", canvas);
  engine::CanvasGroup& group = root.sceneObject().AddComponent<engine::CanvasGroup>();
  group.alpha = 0;
  group.interactable = false;
  group.blocksRaycasts = false;
  // Under the timer, clear of the hearts and the pause button.
  engine::RectTransform& band = uikit::Rect(w, "Band", root.transform(), {0.5f, 1}, {0, -175}, {1260, 76});
  uikit::Picture(band, engine::Color(0.03f, 0.02f, 0.02f, 0.78f));
  engine::Text& text = uikit::Label(uikit::Stretch(w, "Line", band.transform()), "", 40, uikit::kInk);
  FirstRunHints& hints = root.sceneObject().AddComponent<FirstRunHints>();
  if (gm) hints.manager = *gm;
  hints.player = player;
  hints.line = text;
  hints.group = group;
  return hints;
}
