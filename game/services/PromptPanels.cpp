/*
 * Shows the rating prompt and the update notice, and hands the player's response back through a
 * stored callback. That callback doubles as the open flag: while it is empty, Update, Answer and
 * Dismiss do nothing. Both panels move it out and hide before calling it, so the callback finds
 * the panel closed and may open it again. Each panel registers with its manager in Awake and
 * clears that in OnDestroy.
 */
#include "game/ui/MenuInput.hpp"
#include "game/services/PromptPanels.hpp"

#include <algorithm>
#include <string>

#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/storage/Settings.hpp"
#include "game/ui/TextFit.hpp"
#include "game/ui/UIButton.hpp"

using engine::Key;

void RatingPanel::Awake() { ReviewManager::SetView(this); }

void RatingPanel::OnDestroy() { ReviewManager::SetView(nullptr); }

void RatingPanel::AskForRating(std::function<void(int stars)> answer) {
  answer_ = std::move(answer);
  thanking_ = false;
  // The stored answer is preselected. With 0, no star is lit and Enter does nothing until an arrow
  // key picks one.
  chosen_ = engine::Settings::GetInt(ReviewManager::kStarsKey, 0);
  Light(chosen_);
  if (caption) caption->text = "Enjoying the escape? Rate it";
  if (notNow) notNow->sceneObject().SetActive(true);
  panel->SetActive(true);
}

void RatingPanel::Light(int count) {
  lit_ = count;
  for (std::size_t i = 0; i < starTexts.size(); ++i) {
    starTexts[i]->color = static_cast<int>(i) < count ? starOn : starOff;
  }
}

int RatingPanel::StarAt(engine::Vec2 screen) const {
  for (std::size_t i = 0; i < stars.size(); ++i) {
    if (!stars[i]) continue;
    const auto c = engine::RectTransform::Of(stars[i]->sceneObject()).WorldCorners();
    // Corners 0 and 2 are taken as the lowest and highest x and y. Edges count as inside, and
    // where stars overlap the lower one wins.
    if (screen.x >= c[0].x && screen.x <= c[2].x && screen.y >= c[0].y && screen.y <= c[2].y) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

void RatingPanel::Released(int star) {
  const int under = StarAt(engine::Input::System().PointerPosition());
  Answer(under > 0 ? under : star);
}

void RatingPanel::Answer(int stars) {
  // Without the thanking_ test, a second tap during the thanks would start a second Thank routine.
  if (!answer_ || thanking_) return;
  stars = std::clamp(stars, 0, 5);
  if (stars == 0) {
    auto answer = std::move(answer_);
    answer_ = nullptr;
    panel->SetActive(false);
    answer(0);
    return;
  }
  // answer_ stays set until Thank ends, so IsAsking() remains true while the thanks is shown.
  thanking_ = true;
  Light(stars);
  if (caption) caption->text = "Thank you for the " + std::to_string(stars) + (stars == 1 ? " star!" : " stars!");
  // Nothing left to decline.
  if (notNow) notNow->sceneObject().SetActive(false);
  StartRoutine(Thank(stars));
}

engine::Routine RatingPanel::Thank(int stars) {
  co_await engine::RealSeconds(thanksSeconds);
  auto answer = std::move(answer_);
  answer_ = nullptr;
  thanking_ = false;
  panel->SetActive(false);
  if (answer) answer(stars);
}

void RatingPanel::Update() {
  if (!answer_ || thanking_) return;
  // From 0, either key gives 1: Left is max(1, -1) and Right is min(5, 1).
  if (menuinput::Left()) chosen_ = std::max(1, chosen_ - 1);
  if (menuinput::Right()) chosen_ = std::min(5, chosen_ + 1);
  // Under a finger held down, else under the resting mouse.
  const engine::InputSystem& input = engine::Input::System();
  int under = 0;
  if (input.PointerHeld()) {
    under = StarAt(input.PointerPosition());
  } else if (input.HoverPosition()) {
    under = StarAt(*input.HoverPosition());
  }
  // Pointing is only a preview: chosen_ is kept, and the lights return to it when the pointer
  // leaves.
  Light(under > 0 ? under : chosen_);
  if (menuinput::PressDown() && chosen_ > 0) Answer(chosen_);
  if (menuinput::Back()) Answer(0);
}

void UpdatePanel::Awake() { AppUpdateManager::SetView(this); }

void UpdatePanel::OnDestroy() { AppUpdateManager::SetView(nullptr); }

void UpdatePanel::ShowUpdate(const AppUpdateInfo& info, const std::string& currentVersion,
                             std::function<void()> dismissed) {
  dismissed_ = std::move(dismissed);
  std::string text = "Version " + info.availableVersion + " is out (you have " + currentVersion + ").\n\nGet it from:\n" +
                     info.where;
  if (!info.notes.empty()) text += "\n\n" + info.notes;
  if (body) ui::FitText(*body, text, bodySize, smallestBodySize);
  panel->SetActive(true);
}

void UpdatePanel::Dismiss() {
  if (!dismissed_) return;
  auto done = std::move(dismissed_);
  dismissed_ = nullptr;
  panel->SetActive(false);
  done();
}

void UpdatePanel::Update() {
  if (dismissed_ && (menuinput::PressDown() || menuinput::Back())) Dismiss();
}
