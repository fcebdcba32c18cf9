/*
 * Runs the advertisement card and keeps the banner strip in step with the advertising service. The
 * card registers itself in Awake; the service then calls ShowCard, Update counts the time down
 * through Count, and Close reports the end back with CardFinished. `left_` is the gate: Close does
 * nothing until it reaches 0.
 */
#include "game/ui/MenuInput.hpp"
#include "game/services/AdCard.hpp"

#include <cmath>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/UIButton.hpp"

void AdCard::Awake() { world().GetSystem<AdvertisingService>().SetCardView(this); }

void AdCard::OnDestroy() {
  // Looked up with a check, as the service may be gone by now; if it is there, it must not keep a
  // pointer to a destroyed card.
  if (AdvertisingService* s = world().FindSystem<AdvertisingService>()) s->SetCardView(nullptr);
}

void AdCard::ShowCard(const AdCardRequest& request) {
  showing_ = true;
  rewarded_ = request.rewarded;
  left_ = rewarded_ ? rewardedSeconds : interstitialSeconds;
  // Not the game's shared generator: an advertisement must not change the
  // maze a seed grows.
  if (hint && !hints.empty()) {
    // Goes through the hints in order and round again. Being static, it carries on from one card
    // to the next.
    static uint32_t turn = 0;
    hint->text = hints[turn++ % hints.size()];
  }
  if (testBadge) testBadge->SetActive(request.test);
  panel->SetActive(true);
  // Hidden once the card is up: on a card put away, the button could not
  // run its hide and stood there, full size, through the next countdown.
  if (closeButton) closeButton->Draw(false, 0);
  // Writes the full time at once, and opens the way out straight away if the wait is set to 0.
  Count(0);
}

void AdCard::Update() {
  if (!showing_) return;
  if (left_ > 0) {
    Count(engine::Time::UnscaledDeltaTime());
    // A press in the frame that ends the countdown is not taken; closing starts with the next
    // frame.
    return;
  }
  if (menuinput::PressDown() || menuinput::Back()) Close();
}

void AdCard::Count(float dt) {
  {
    left_ = std::max(0.0f, left_ - dt);
    // Rounded up, so 4.2 seconds left reads 5 and the last second reads 1.
    const int seconds = static_cast<int>(std::ceil(left_));
    if (countdown) {
      countdown->text = rewarded_ ? "Reward in " + std::to_string(seconds) : "Close in " + std::to_string(seconds);
    }
    if (left_ <= 0) {
      if (countdown) countdown->text = rewarded_ ? "Reward earned" : "";
      if (closeLabel) closeLabel->text = rewarded_ ? "Continue" : "Close";
      if (closeButton) closeButton->Draw(true, 0.2f);
    }
  }
}

void AdCard::Close() {
  if (!showing_ || left_ > 0) return;
  // All put away before the service is told, so a card it shows from within that call is left
  // standing.
  showing_ = false;
  panel->SetActive(false);
  world().GetSystem<AdvertisingService>().CardFinished(AdsShowCompletionState::COMPLETED);
}

void AdCard::Clicked() {
  if (showing_) world().GetSystem<AdvertisingService>().CardClicked();
}

void AdTap::OnPointerClick(const engine::PointerEventData&) {
  if (card) {
    card->Clicked();
  } else {
    world().GetSystem<AdvertisingService>().BannerClicked();
  }
}

void BannerStrip::LateUpdate() {
  const AdvertisingService& service = world().GetSystem<AdvertisingService>();
  engine::RectTransform& r = *strip;
  const bool shown = service.IsBannerShown();
  if (r.sceneObject().ActiveSelf() != shown) r.sceneObject().SetActive(shown);
  if (!shown) return;
  if (testBadge) testBadge->SetActive(service.IsTestMode());
  const float h = r.SizeDelta().y;
  switch (service.GetBannerPosition()) {
    case BannerPosition::TOP_CENTER:
      r.SetAnchors({0.5f, 1}, {0.5f, 1});
      // The strip's centre lies its margin and half its height in from the edge: 24 and a height
      // of 100 give -74.
      r.SetAnchoredPosition({sideways, -margin - h / 2});
      break;
    case BannerPosition::CENTER:
      r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      r.SetAnchoredPosition({sideways, 0});
      break;
    case BannerPosition::BOTTOM_CENTER:
      r.SetAnchors({0.5f, 0}, {0.5f, 0});
      r.SetAnchoredPosition({sideways, margin + h / 2});
      break;
  }
}
