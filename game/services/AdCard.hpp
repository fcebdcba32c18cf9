#pragma once
// The advertising service's views in a scene. A card covers the whole
// screen with an advertisement of the game's own (a hint about the game)
// and a countdown in real time: an interstitial can be closed once the
// countdown has run, a rewarded card finishes only when watched to the
// end. The banner strip follows the service's banner: shown, hidden, and
// where the service places it.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/Text.hpp"
#include "game/services/AdvertisingService.hpp"

class UIButton;
namespace engine {
class RectTransform;
}

class AdCard : public engine::Component, public AdCardView {
 public:
  // The card itself, inactive until shown; this component stays on an
  // active object above it.
  engine::Ref<engine::SceneObject> panel;
  engine::Ref<engine::Text> hint;
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::SceneObject> testBadge;
  // Shown once the card may be left: Close, or Continue after a reward.
  engine::Ref<UIButton> closeButton;
  engine::Ref<engine::Text> closeLabel;
  // Real seconds before the card may be left.
  float interstitialSeconds = 5;
  float rewardedSeconds = 8;
  // What the cards advertise, one drawn at random a card.
  std::vector<std::string> hints;

  bool IsShowing() const { return showing_; }
  float SecondsLeft() const { return left_; }

  void ShowCard(const AdCardRequest& request) override;
  // Leaves the card when it may be left (the close button, Enter, Escape).
  void Close();
  // A tap on the card's picture.
  void Clicked();

  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  // Runs the countdown on by `dt` real seconds.
  void Count(float dt);

  bool showing_ = false;
  bool rewarded_ = false;
  float left_ = 0;
};

// A tap on a card or the banner, handed to the service.
class AdTap : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Ref<AdCard> card;  // none: the banner
  void OnPointerClick(const engine::PointerEventData& data) override;
};

class BannerStrip : public engine::Component {
 public:
  // The strip, active while the service shows the banner.
  engine::Ref<engine::RectTransform> strip;
  engine::Ref<engine::SceneObject> testBadge;
  // From the edge, for the top and bottom places, in canvas units.
  float margin = 24;
  // Sideways from the centre, for a screen whose own panels stand there.
  float sideways = 0;

  void LateUpdate() override;
};
