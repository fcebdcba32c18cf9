#pragma once
// The platform services' parts of a scene, on its canvas, in the look of
// the pause screen:
//
//   Ad Network Manager  AdNetworkManager and AdsManager
//   Ad Cards            the full-screen advertisement card (AdCard)
//   Banner              the banner strip (BannerStrip), where a scene has one
//   Rating Panel        five stars and "Not now" (RatingPanel)
//   Update Panel        where a new version is (UpdatePanel)
//
// Built last on a canvas, so that they draw over everything else on it
// (the banner's strip excepted).
#include "engine/core/World.hpp"

namespace engine {
class Transform;
}
class AdCard;
class BannerStrip;
class AdNetworkManager;
class GameManager;
class RatingPanel;
class UpdatePanel;

// `card`, when given, receives the card.
AdNetworkManager& BuildAdvertising(engine::World& w, engine::Transform& canvas, AdCard** card = nullptr);
// The banner's strip; built before the scene's panels, so they cover it.
BannerStrip& BuildBannerStrip(engine::World& w, engine::Transform& canvas);

struct PromptPanels {
  RatingPanel* rating = nullptr;
  UpdatePanel* update = nullptr;
};
PromptPanels BuildPromptPanels(engine::World& w, engine::Transform& canvas);

// A level's advertising: the interstitial that a restart shows reloads the
// level when it completes. No banner is shown in a level.
AdNetworkManager& BuildLevelAdvertising(engine::World& w, engine::Transform& canvas, GameManager& gm);
