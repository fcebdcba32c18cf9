/*
 * Lays out the advertisement card, the banner strip and the rating and update prompts, and joins
 * their buttons to the components that answer them. Each of the four has a holder that is left
 * active and carries the component, and under it a visible part that is switched off once built,
 * so the component can go on running while nothing shows. The builders hand each component
 * references to the parts it works with. BuildLevelAdvertising goes through BuildAdvertising and
 * adds the reload after an interstitial.
 */
#include "game/screens/ServiceContent.hpp"

#include <string>
#include <vector>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/GameManager.hpp"
#include "game/services/AdCard.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/PromptPanels.hpp"
#include "game/ui/UIButton.hpp"

using engine::Color;
using uikit::Label;
using uikit::Picture;
using uikit::Rect;

namespace {

// The game advertises itself: hints a player can use tonight.
const std::vector<std::string> kHints = {
    "Hear it coming? Slip into a locker and hold your breath.",
    "The clocks on the walls tell which candy goes in which place.",
    "Doors, cabinets and lockers make noise. It listens.",
    "Five candies open the lock. The exit waits behind it.",
    "Walk, don't run: soft steps carry less far.",
};

// A framed panel: the edge colour showing round the dark fill.
engine::RectTransform& Panel(engine::World& w, const char* name, engine::Transform& parent, engine::Vec2 size) {
  engine::RectTransform& panel = Rect(w, name, parent, {0.5f, 0.5f}, {0, 0}, size);
  Picture(panel, uikit::kEdge, nullptr, true);
  // On a stretched rectangle a size of -8 means 8 less than the parent, so the edge shows 4 units
  // wide on each side.
  Picture(uikit::Stretch(w, "Fill", panel.transform()), uikit::kPanel).rectTransform()->SetSizeDelta({-8, -8});
  return panel;
}

// Starts inactive; the caller keeps the returned object in its component, which can then switch it
// on.
engine::SceneObject& TestBadge(engine::World& w, engine::Transform& parent, engine::Vec2 anchor, engine::Vec2 pos) {
  engine::RectTransform& badge = Rect(w, "Test Badge", parent, anchor, pos, {120, 50});
  Picture(badge, uikit::kBlood);
  Label(uikit::Stretch(w, "Label", badge.transform()), "TEST", 32, uikit::kInk, true);
  badge.sceneObject().SetActive(false);
  return badge.sceneObject();
}

// Counts on the label being the last child under the button's buttonRect and on its having a Text.
// A child added after the label in uikit::Button would break this.
engine::Text& TextOf(UIButton& b) {
  return *b.buttonRect->transform().Children().back()->sceneObject().GetComponent<engine::Text>();
}

}  // namespace

AdNetworkManager& BuildAdvertising(engine::World& w, engine::Transform& canvas, AdCard** cardOut) {
  auto& managerObject = w.CreateObject("Ad Network Manager");
  AdNetworkManager& manager = managerObject.AddComponent<AdNetworkManager>();
  managerObject.AddComponent<AdsManager>();

  auto& holder = uikit::Stretch(w, "Ad Cards", canvas);
  AdCard& card = holder.sceneObject().AddComponent<AdCard>();
  engine::RectTransform& panel = uikit::Stretch(w, "Card", holder.transform());
  Picture(panel, Color(0.015f, 0.01f, 0.015f, 1), nullptr, true);
  panel.sceneObject().AddComponent<AdTap>().card = card;
  Label(Rect(w, "Kind", panel.transform(), {0, 1}, {260, -60}, {400, 60}), "Advertisement", 32, uikit::kDimInk, false,
        engine::TextAnchor::MiddleLeft);
  // Right of the Advertisement text, whose box spans 60 to 460; the badge, 120 wide about 560,
  // starts at 500.
  card.testBadge = TestBadge(w, panel.transform(), {0, 1}, {560, -60});
  card.countdown = Label(Rect(w, "Countdown", panel.transform(), {1, 1}, {-240, -60}, {400, 60}), "", 36,
                         uikit::kDimInk, true, engine::TextAnchor::MiddleRight);
  Label(Rect(w, "Title", panel.transform(), {0.5f, 0.5f}, {0, 200}, {1600, 170}), "MAZE ESCAPE", 150, uikit::kBlood,
        true);
  Picture(Rect(w, "Rule", panel.transform(), {0.5f, 0.5f}, {0, 100}, {900, 6}), uikit::kEdge);
  card.hint =
      Label(Rect(w, "Hint", panel.transform(), {0.5f, 0.5f}, {0, -20}, {1400, 160}), kHints[0], 52, uikit::kInk);
  Label(Rect(w, "Line", panel.transform(), {0.5f, 0.5f}, {0, -140}, {1400, 60}),
        "Find the candies. Open the lock. Get out.", 36, uikit::kDimInk);
  card.hints = kHints;
  uikit::ButtonLook look;
  look.fontSize = 50;
  UIButton& close =
      uikit::Button(w, "Close Button", panel.transform(), {0.5f, 0}, {0, 150}, {440, 116}, "Close", look, true);
  // The card opens over the pause screen too (Restart is there), where
  // game time all but stops: the button grows in real time, as the
  // countdown runs.
  close.realTime = true;
  // Holds the card by reference, which needs the card to last as long as the button; the button
  // hangs under the card's own object.
  close.onPointerUp.AddListener([&card] { card.Close(); });
  card.closeButton = close;
  card.closeLabel = TextOf(close);
  card.panel = panel.sceneObject();
  panel.sceneObject().SetActive(false);
  if (cardOut) *cardOut = &card;
  return manager;
}

BannerStrip& BuildBannerStrip(engine::World& w, engine::Transform& canvas) {
  engine::RectTransform& holder = uikit::Stretch(w, "Banner", canvas);
  BannerStrip& banner = holder.sceneObject().AddComponent<BannerStrip>();
  engine::RectTransform& strip = Rect(w, "Strip", holder.transform(), {0.5f, 0.5f}, {0, 0}, {700, 110});
  Picture(strip, uikit::kEdge, nullptr, true);
  Picture(uikit::Stretch(w, "Fill", strip.transform()), Color(0.1f, 0.03f, 0.03f, 1)).rectTransform()->SetSizeDelta({-6, -6});
  Label(Rect(w, "Name", strip.transform(), {0, 0.5f}, {165, 0}, {290, 90}), "MAZE ESCAPE", 30, uikit::kBlood, true);
  Label(Rect(w, "Line", strip.transform(), {0, 0.5f}, {495, 0}, {380, 90}), "Tonight it walks your halls.", 28,
        uikit::kInk);
  strip.sceneObject().AddComponent<AdTap>();
  banner.strip = strip;
  // Centred on the strip's upper edge at its left end: 60 is half the badge's width, and 25 of its
  // 50 units stand above the strip.
  banner.testBadge = TestBadge(w, strip.transform(), {0, 1}, {60, 0});
  strip.sceneObject().SetActive(false);
  return banner;
}

PromptPanels BuildPromptPanels(engine::World& w, engine::Transform& canvas) {
  uikit::ButtonLook look;
  look.fontSize = 42;

  auto& ratingHolder = uikit::Stretch(w, "Rating Panel", canvas);
  RatingPanel& rating = ratingHolder.sceneObject().AddComponent<RatingPanel>();
  engine::RectTransform& rp = uikit::Stretch(w, "Screen", ratingHolder.transform());
  // Takes the touches of the whole screen, so that what lies under the prompt cannot be pressed
  // while it is up.
  Picture(rp, Color(0, 0, 0, 0.6f), nullptr, true);
  engine::RectTransform& box = Panel(w, "Panel", rp.transform(), {960, 480});
  rating.caption =
      Label(Rect(w, "Caption", box.transform(), {0.5f, 1}, {0, -80}, {880, 80}), "", 46, uikit::kInk, true);
  uikit::ButtonLook starLook;
  starLook.fontSize = 84;
  // Centres run from -320 to 320 in steps of 160; at 136 wide that leaves 24 between stars, and
  // the row's ends at 388 fit in the panel's half width of 480.
  for (int i = 0; i < 5; ++i) {
    UIButton& star =
        uikit::Button(w, "Star " + std::to_string(i + 1), box.transform(), {0.5f, 0.5f},
                      {-320.0f + 160.0f * static_cast<float>(i), 20}, {136, 136}, "\u2605", starLook, false);
    // i is copied because the loop variable is gone by the time a star is pressed. Stars report 1
    // to 5, which leaves 0 for Not now below.
    star.onPointerUp.AddListener([&rating, i] { rating.Released(i + 1); });
    rating.stars.push_back(star);
    // Grows in step with stars, so one index finds both the button and its text.
    rating.starTexts.push_back(TextOf(star));
  }
  UIButton& notNow =
      uikit::Button(w, "Not Now Button", box.transform(), {0.5f, 0}, {0, 90}, {360, 100}, "Not now", look, false);
  notNow.onPointerUp.AddListener([&rating] { rating.Answer(0); });
  rating.notNow = notNow;
  rating.panel = rp.sceneObject();
  rp.sceneObject().SetActive(false);

  auto& updateHolder = uikit::Stretch(w, "Update Panel", canvas);
  UpdatePanel& update = updateHolder.sceneObject().AddComponent<UpdatePanel>();
  engine::RectTransform& up = uikit::Stretch(w, "Screen", updateHolder.transform());
  Picture(up, Color(0, 0, 0, 0.6f), nullptr, true);
  engine::RectTransform& ubox = Panel(w, "Panel", up.transform(), {1200, 620});
  Label(Rect(w, "Title", ubox.transform(), {0.5f, 1}, {0, -80}, {1100, 90}), "A new version is out", 60, uikit::kInk,
        true);
  Picture(Rect(w, "Rule", ubox.transform(), {0.5f, 1}, {0, -140}, {700, 6}), uikit::kBlood);
  // From under the rule to just above the OK button.
  update.body = Label(Rect(w, "Body", ubox.transform(), {0.5f, 0.5f}, {0, 0}, {1100, 320}), "", 38, uikit::kInk);
  // Repeats the size the body label is made with; change both together.
  update.bodySize = 38;
  // The button's top is at -310 + 90 + 50 = -170 from the panel's middle, and the body, 320 tall,
  // ends at -160, so a taller body would soon meet it.
  UIButton& ok = uikit::Button(w, "OK Button", ubox.transform(), {0.5f, 0}, {0, 90}, {320, 100}, "OK", look, false);
  ok.onPointerUp.AddListener([&update] { update.Dismiss(); });
  update.ok = ok;
  update.panel = up.sceneObject();
  up.sceneObject().SetActive(false);
  return {&rating, &update};
}

AdNetworkManager& BuildLevelAdvertising(engine::World& w, engine::Transform& canvas, GameManager& gm) {
  AdNetworkManager& ads = BuildAdvertising(w, canvas);
  engine::Ref<GameManager> manager(gm);
  // The handler keeps a Ref and tests it, as the event may come when the manager is gone; a
  // captured gm reference could not be tested.
  ads.OnInterstitialComplete.AddListener([manager] {
    if (manager) manager->ReloadScene();
  });
  return ads;
}
