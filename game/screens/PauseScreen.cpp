#include "game/screens/PauseScreen.hpp"

#include <string>
#include <vector>

#include "engine/input/Input.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/GameManager.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/services/AdvertisingService.hpp"
#include "game/ui/MenuInput.hpp"
#include "game/ui/UIButton.hpp"

using engine::Color;
using engine::Key;

namespace {

class PauseControls : public engine::Component {
 public:
  engine::Ref<GameManager> manager;
  std::vector<engine::Ref<UIButton>> buttons;
  // Points at the chosen button.
  engine::Ref<engine::RectTransform> marker;
  engine::Ref<SettingsPanel> settings;

  void Choose(int index) {
    focus_ = index;
    for (std::size_t i = 0; i < buttons.size(); ++i)
      uikit::FaceOf(*buttons[i]).color = static_cast<int>(i) == focus_ ? uikit::kFaceLit : uikit::kFace;
    const engine::Vec2 at = buttons[static_cast<std::size_t>(focus_)]->sceneObject().GetComponent<engine::RectTransform>()->AnchoredPosition();
    marker->SetAnchoredPosition({-330, at.y + 5});
  }

  void Start() override { Choose(0); }

  void Update() override {
    // A full-screen advertisement holds the keys.
    if (AdvertisingService::Current().IsShowing()) return;
    GameManager& gm = *manager;
    // The settings panel over the screen takes the keys, the one that
    // closes it included.
    if (settings && settings->HoldsKeys()) {
      held_ = -1;
      return;
    }
    // Escape and Start pause and resume; B only goes back to the game.
    if (menuinput::Pause() || (gm.IsPaused() && menuinput::Back())) {
      if (gm.IsPaused() || InPlay(gm)) {
        gm.PauseGame();
        if (gm.IsPaused()) Choose(0);
      }
      return;
    }
    if (!gm.IsPaused()) {
      held_ = -1;
      return;
    }
    const int n = static_cast<int>(buttons.size());
    if (menuinput::Up()) Choose((focus_ + n - 1) % n);
    if (menuinput::Down()) Choose((focus_ + 1) % n);
    menuinput::PressChosen(buttons, focus_, held_);
  }

 private:
  // Playing, not caught nor escaped: the HUD takes the pointer only then.
  static bool InPlay(const GameManager& gm) {
    if (!gm.HUD || !gm.HUD->interactable) return false;
    return !gm.player || !gm.player->IsCatched;
  }

  int focus_ = 0;
  int held_ = -1;
};

// Fades the HUD back while the pause screen is up.
class FadeHudWhilePaused : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> hud;
  void OnEnable() override {
    restore_ = hud->alpha;
    hud->alpha = restore_ * 0.35f;
  }
  void OnDisable() override { hud->alpha = restore_; }

 private:
  float restore_ = 1;
};

}  // namespace

void BuildPauseScreen(engine::World& w, engine::SceneObject& canvas, GameManager& gm, LevelScreens& screens) {
  using uikit::Picture;
  using uikit::Rect;

  engine::RectTransform& root = uikit::Stretch(w, "Pause Screen", canvas.transform());
  // The greyed level shows through, and the HUD is faded back (below);
  // a clear cover takes every touch meant for the HUD. A dim over the whole
  // picture would make a software rasteriser blend every pixel again for
  // little gain over the grey.
  Picture(uikit::Stretch(w, "Cover", root.transform()), Color(0, 0, 0, 0), nullptr, true);
  const engine::Vec2 half{390, 480};
  engine::RectTransform& panel = Rect(w, "Panel", root.transform(), {0.5f, 0.5f}, {0, 0}, half * 2.0f);
  uikit::Panel(w, panel, uikit::kPanel, uikit::kEdge, 4).raycastTarget = true;
  // The pause information (candies found, play time) goes in at 226, under
  // the rule.
  uikit::Label(Rect(w, "Title", panel.transform(), {0.5f, 0.5f}, {0, 362}, {700, 130}), "PAUSED", 104, uikit::kInk,
               true);
  Picture(Rect(w, "Rule", panel.transform(), {0.5f, 0.5f}, {0, 288}, {560, 6}), uikit::kBlood);

  uikit::ButtonLook look;
  look.fontSize = 54;
  struct Entry {
    const char* name;
    const char* label;
  };
  const Entry entries[] = {{"Resume", "Resume"},       {"Settings", "Settings"}, {"Restart", "Restart"},
                           {"Main Menu", "Main menu"}, {"Quit", "Quit"}};
  for (int i = 0; i < 5; ++i) {
    UIButton& b = uikit::Button(w, std::string(entries[i].name) + " Button", panel.transform(), {0.5f, 0.5f},
                                {0, 110.0f - 120.0f * static_cast<float>(i)}, {580, 104}, entries[i].label, look,
                                false);
    screens.pauseButtons.push_back(&b);
  }
  UIButton& resume = *screens.pauseButtons[0];
  resume.onPointerUp.AddListener([&gm] {
    if (gm.IsPaused()) gm.PauseGame();
  });
  SettingsPanel& settings = BuildSettingsPanel(w, root.transform());
  engine::Ref<SettingsPanel> settingsRef(settings);
  screens.pauseButtons[1]->onPointerUp.AddListener([settingsRef] { settingsRef->Open(); });
  screens.pauseButtons[2]->onPointerUp.AddListener([&gm] {
    gm.IncrementReloads();
    gm.RestartGame();
  });
  screens.pauseButtons[3]->onPointerUp.AddListener([&gm] { gm.MainMenu(); });
  screens.pauseButtons[4]->onPointerUp.AddListener([&gm] { gm.QuitGame(); });

  engine::RectTransform& marker = Rect(w, "Marker", panel.transform(), {0.5f, 0.5f}, {-330, 115}, {50, 80});
  uikit::Label(marker, "\u25B6", 44, uikit::kBlood);
  uikit::KeysLabel(Rect(w, "Keys", panel.transform(), {0.5f, 0.5f}, {0, -450}, {740, 44}),
                   "Esc resumes   \u2191 \u2193 choose   Enter presses", 28);

  PauseControls& keys = canvas.AddComponent<PauseControls>();
  keys.manager = gm;
  for (UIButton* b : screens.pauseButtons) keys.buttons.push_back(*b);
  keys.marker = marker;
  keys.settings = settings;
  // A finger on a button chooses it too, so the keys go on from there.
  for (int i = 0; i < 5; ++i)
    screens.pauseButtons[static_cast<std::size_t>(i)]->onPointerDown.AddListener([&keys, i] { keys.Choose(i); });

  root.sceneObject().AddComponent<FadeHudWhilePaused>().hud = gm.HUD;
  root.sceneObject().SetActive(false);
  screens.pauseScreen = &root.sceneObject();
}
