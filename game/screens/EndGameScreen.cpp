/*
 * Lays out three buttons along the foot of the end screen and adds a component that drives them by
 * keys. That component keeps one chosen index, lights its button, moves the marker over it and
 * hands the choice to the menu input helper; a finger on a button sets the same index. The builder
 * fills in the component's references after adding it, and the marker must be set before it is
 * enabled.
 */
#include "game/screens/EndGameScreen.hpp"

#include <string>

#include "engine/core/Error.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/flow/GameManager.hpp"
#include "game/screens/UiKit.hpp"
#include "game/services/AdvertisingService.hpp"
#include "game/services/LeaderboardPanel.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/MenuInput.hpp"
#include "game/ui/UIButton.hpp"

namespace {

constexpr float kRowY = 150;
constexpr float kSpacing = 440;
const engine::Vec2 kButtonSize{400, 100};

class EndGameControls : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  engine::Ref<LeaderboardPanel> leaderboard;
  std::vector<engine::Ref<UIButton>> buttons;
  // Points at the chosen button from above.
  engine::Ref<engine::RectTransform> marker;

  // Repaints the whole row, so the button lit before needs no remembering. The marker's height is
  // 150 + 50 + 42 = 242, above the buttons' top edge at 200.
  void Choose(int index) {
    focus_ = index;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      uikit::FaceOf(*buttons[i]).color = static_cast<int>(i) == focus_ ? uikit::kFaceLit : uikit::kFace;
    marker->SetAnchoredPosition({ButtonX(focus_), kRowY + kButtonSize.y / 2 + 42});
  }

  // Indices 0, 1 and 2 give -440, 0 and 440, which leaves 40 units between buttons 400 wide.
  static float ButtonX(int i) { return kSpacing * static_cast<float>(i - 1); }

  void OnEnable() override {
    held_ = -1;
    Choose(0);
  }

  void Update() override {
    // A full-screen advertisement (Play again's) holds the keys.
    if (AdvertisingService::Current().IsShowing()) return;
    // An open leaderboard takes the whole frame: the press that closes it returns here, so it
    // can't also go to the main menu.
    if (leaderboard && leaderboard->sceneObject().ActiveSelf()) {
      if (menuinput::Back() || menuinput::PressDown()) leaderboard->Close();
      held_ = -1;
      return;
    }
    if (menuinput::Back()) {
      manager->MainMenu();
      return;
    }
    const int n = static_cast<int>(buttons.size());
    // Adding n - 1 steps back without a negative remainder: from 0 with three buttons, (0 + 2) % 3
    // = 2, the last one.
    if (menuinput::Left() || menuinput::Up()) Choose((focus_ + n - 1) % n);
    if (menuinput::Right() || menuinput::Down()) Choose((focus_ + 1) % n);
    menuinput::PressChosen(buttons, focus_, held_);
  }

 private:
  int focus_ = 0;
  int held_ = -1;
};

}  // namespace

EndGameButtons BuildEndGameButtons(engine::World& w, engine::SceneObject& endGameScreen, GameManager& gm,
                                   LeaderboardPanel& leaderboard) {
  uikit::ButtonLook look;
  look.fontSize = 46;
  const char* labels[] = {"Play again", "Leaderboard", "Main menu"};
  const char* names[] = {"Play Again Button", "Best Times Button", "Back To Menu Button"};
  EndGameButtons out;
  for (int i = 0; i < 3; ++i) {
    out.buttons.push_back(&uikit::Button(w, names[i], endGameScreen.transform(), {0.5f, 0},
                                         {EndGameControls::ButtonX(i), kRowY}, kButtonSize, labels[i], look, false));
  }
  // Playing again is a restart: it counts towards the advertisements'
  // pacing and may show the restart's card first.
  out.buttons[0]->onPointerUp.AddListener([&gm] {
    gm.IncrementReloads();
    gm.RestartGame();
  });
  // The service is looked up at the press, so the screen can be built before it exists.
  out.buttons[1]->onPointerUp.AddListener([] {
    if (LeaderboardService::instance == nullptr) throw engine::MissingReference("There is no leaderboard service.");
    LeaderboardService::instance->ShowLeaderboardUI();
  });
  out.buttons[2]->onPointerUp.AddListener([&gm] { gm.MainMenu(); });

  engine::RectTransform& marker =
      uikit::Rect(w, "Marker", endGameScreen.transform(), {0.5f, 0}, {0, kRowY + 80}, {60, 50});
  uikit::Label(marker, "\u25BC", 40, uikit::kBlood);

  EndGameControls& keys = endGameScreen.AddComponent<EndGameControls>();
  keys.manager = gm;
  keys.leaderboard = leaderboard;
  for (UIButton* b : out.buttons) keys.buttons.push_back(*b);
  keys.marker = marker;
  // A finger on a button chooses it too, so the keys go on from there.
  for (int i = 0; i < 3; ++i)
    out.buttons[static_cast<std::size_t>(i)]->onPointerDown.AddListener([&keys, i] { keys.Choose(i); });
  return out;
}
