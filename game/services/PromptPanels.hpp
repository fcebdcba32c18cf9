#pragma once
// The review and update clients' panels in a scene: a small rating panel
// (five stars, "Not now") and a panel that tells where a new version is.
// Each registers with its client while it exists; each holds its panel
// object, inactive until asked. Keys: Left and Right choose a star, Enter
// answers, Escape says "Not now" or closes. The stars light up to the one
// under the finger or the mouse before it is tapped, and a thank-you for
// the stars given stays up a moment before the panel goes.
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/routines/Routine.hpp"
#include "engine/ui/Text.hpp"
#include "game/services/ReviewService.hpp"
#include "game/services/UpdateService.hpp"

class UIButton;

class RatingPanel : public engine::Component, public RatingView {
 public:
  engine::Ref<engine::SceneObject> panel;
  // One to five, left to right.
  std::vector<engine::Ref<UIButton>> stars;
  std::vector<engine::Ref<engine::Text>> starTexts;
  engine::Ref<UIButton> notNow;
  engine::Ref<engine::Text> caption;
  engine::Color starOn{0.95f, 0.72f, 0.2f, 1};
  engine::Color starOff{0.35f, 0.32f, 0.3f, 1};
  // Real seconds the thanks stays up.
  float thanksSeconds = 1.6f;

  bool IsAsking() const { return static_cast<bool>(answer_); }
  // The player's answer: 1 to 5 stars, 0 for "Not now".
  void Answer(int stars);
  // A star let go of (1 to 5): the answer is the star under the pointer
  // where it lifted, which a finger may have slid to, else that star.
  void Released(int star);
  // The star (1 to 5) under a screen point, or 0.
  int StarAt(engine::Vec2 screen) const;
  // How many stars are lit now.
  int Lit() const { return lit_; }

  void AskForRating(std::function<void(int stars)> answer) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  void Light(int count);
  engine::Routine Thank(int stars);

  std::function<void(int)> answer_;
  int chosen_ = 0;
  int lit_ = 0;
  bool thanking_ = false;
};

class UpdatePanel : public engine::Component, public UpdateView {
 public:
  engine::Ref<engine::SceneObject> panel;
  // What the manifest says, laid out inside the body's box: the size
  // shrinks from `bodySize` down to `smallestBodySize`, then the text is cut.
  engine::Ref<engine::Text> body;
  int bodySize = 38;
  int smallestBodySize = 24;
  engine::Ref<UIButton> ok;

  bool IsShowing() const { return static_cast<bool>(dismissed_); }
  void Dismiss();

  void ShowUpdate(const AppUpdateInfo& info, const std::string& currentVersion,
                  std::function<void()> dismissed) override;
  void Awake() override;
  void OnDestroy() override;
  void Update() override;

 private:
  std::function<void()> dismissed_;
};
