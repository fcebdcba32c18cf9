/*
 * Builds the main menu and registers it as a scene. Behind it a maze grows under a circling
 * camera; in front stand the column of rows, the seed pad and the panels, wired to one
 * MenuControls component. Touches and keys meet there and change the same focus, level, difficulty
 * and seed. Play writes the choice into GameManager's static fields and then has MainMenu load the
 * level. The level chosen last is kept in static members, so it survives the scene change.
 */
#include "game/screens/MenuScene.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/scenes/SceneManager.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/Ambience.hpp"
#include "game/scenes/AudioContent.hpp"
#include "game/screens/LeaderboardContent.hpp"
#include "game/scenes/LevelScenes.hpp"
#include "game/scenes/MazeContent.hpp"
#include "game/screens/ServiceContent.hpp"
#include "game/screens/SettingsPanel.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/MainMenu.hpp"
#include "game/services/AdCard.hpp"
#include "game/services/AdNetworkManager.hpp"
#include "game/services/AdvertisingService.hpp"
#include "game/services/AppVersion.hpp"
#include "game/services/InAppReview.hpp"
#include "game/services/InAppUpdate.hpp"
#include "game/services/DailyMaze.hpp"
#include "game/services/LeaderboardPanel.hpp"
#include "game/services/OnlineBoards.hpp"
#include "game/services/PromptPanels.hpp"
#include "game/ui/MenuInput.hpp"
#include "game/ui/TitleFX.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIButton.hpp"

using engine::Color;
using engine::Key;
using engine::Vec2;
using engine::Vec3;
using uikit::Label;
using uikit::Picture;
using uikit::Rect;

namespace {

// The buttons' column, left of the banner's place in the centre.
constexpr float kColumnX = -650;

// Grows the backdrop's maze a few steps a frame, then lets the camera
// circle slowly above it while a lantern wanders its halls.
class MenuBackdrop : public engine::Component {
 public:
  // Filled in by BuildBackdrop after the component is added, so they can be used from Start on but
  // not while it is being constructed.
  engine::Ref<Maze> maze;
  engine::Ref<engine::Transform> cameraTransform;
  engine::Ref<engine::Transform> lantern;
  // Counted per frame, not per second: at 60 frames a second the maze grows by 360 steps a second,
  // at 30 by half that.
  int stepsPerFrame = 6;
  float orbitSeconds = 140;
  float height = 15;
  float radius = 7;

  void Start() override {
    // The grid of empty cells must have its full size before the first generation step. Placing
    // the camera here as well spares the first frame a view from wherever it was created.
    Maze& m = *maze;
    m.cells.assign(static_cast<std::size_t>(m.size.x),
                   std::vector<engine::Ref<MazeCell>>(static_cast<std::size_t>(m.size.z)));
    m.DoFirstGenerationStep(active_);
    Place();
  }
  void Update() override {
    // An empty active list means the maze is finished, so from then on the loop does nothing. The
    // check before each step also stops it partway through a frame's six.
    for (int i = 0; i < stepsPerFrame && !active_.empty(); ++i) maze->DoNextGenerationStep(active_);
    // Unscaled time keeps the camera and lantern moving whatever the time scale is.
    elapsed_ += engine::Time::UnscaledDeltaTime();
    Place();
  }

 private:
  void Place() {
    // One full turn every orbitSeconds. After 35 of 140 seconds the angle is a quarter turn, and
    // the camera stands one radius from the centre along +x.
    const float a = 6.2831853f * elapsed_ / orbitSeconds;
    const Vec3 centre = maze->transform().Position();
    // The position has to be set before the rotation, which is worked out from where the camera
    // now stands towards the centre.
    cameraTransform->SetPosition(centre + Vec3(std::sin(a) * radius, height, -std::cos(a) * radius));
    cameraTransform->SetRotation(
        engine::math::FromToRotation(engine::math::kForward, glm::normalize(centre - cameraTransform->Position())));
    // A slow figure of eight over the grid, at a walker's lantern height.
    const float hx = static_cast<float>(maze->size.x) * 0.35f, hz = static_cast<float>(maze->size.z) * 0.35f;
    // Depth swings at twice the rate of width, which draws the eight. Each swing reaches 0.35 of
    // the maze's size either way, so the path keeps off the outer cells.
    lantern->SetPosition(centre + Vec3(std::sin(elapsed_ * 0.23f) * hx, 1.3f, std::sin(elapsed_ * 0.46f) * hz));
  }

  std::vector<MazeCell*> active_;
  float elapsed_ = 0;
};

// The menu's rows and what the keys do to them; the seed's field and pad.
class MenuControls : public engine::Component {
 public:
  engine::Ref<MainMenu> menu;
  engine::Ref<InAppReview> review;
  // Play, level, difficulty, seed, Leaderboard, Settings, Quit.
  std::vector<engine::Ref<UIButton>> rows;
  // Practice, Easy, Normal, Hard: the chosen one lit.
  std::vector<engine::Ref<UIButton>> difficultyButtons;
  engine::Ref<engine::RectTransform> marker;
  engine::Ref<UIButton> grownButton, dailyButton, houseButton;
  engine::Ref<engine::Text> seedText;
  engine::Ref<engine::SceneObject> pad;
  engine::Ref<engine::Text> padText;
  engine::Ref<UIBar> loadingBar;
  engine::Ref<engine::SceneObject> leaderboardPanel;
  engine::Ref<RatingPanel> rating;
  engine::Ref<UpdatePanel> update;
  engine::Ref<AdCard> card;
  engine::Ref<SettingsPanel> settings;

  int levelIndex = kGeneratedLevelIndex;
  // Today's maze: the grown level on the day's seed, with its own board.
  bool daily = false;
  // The level chosen last, for the menu's next visit in this run.
  static inline int lastLevel = kGeneratedLevelIndex;
  static inline bool lastDaily = false;
  // Digits, with a leading '-' for a negative seed; empty: a new maze.
  std::string seed;
  // Nine digits give at most 999999999, which fits a 32-bit integer with either sign, so the cast
  // in Seed() cannot overflow.
  static constexpr std::size_t kMaxDigits = 9;

  // Positions in `rows`; they must follow the order in which BuildMenu fills it.
  static constexpr int kLevelRow = 1, kDifficultyRow = 2;

  // Moves the focus for keys and touches alike. The index must be a valid row, as it is not
  // checked.
  void Choose(int index) {
    focus_ = index;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      // The level and difficulty rows show their choice instead.
      if (static_cast<int>(i) == kLevelRow || static_cast<int>(i) == kDifficultyRow) continue;
      uikit::FaceOf(*rows[i]).color = static_cast<int>(i) == focus_ ? uikit::kFaceLit : uikit::kFace;
    }
    const Vec2 at =
        rows[static_cast<std::size_t>(focus_)]->sceneObject().GetComponent<engine::RectTransform>()->AnchoredPosition();
    // Beside the focused row: buttons end 260 right of the column's centre, and the marker, 50
    // wide and centred at 300, starts 15 units past them.
    marker->SetAnchoredPosition({kColumnX + 300, at.y + 5});
  }
  void ChooseLevel(int index, bool today = false) {
    levelIndex = lastLevel = index;
    // Today's maze exists only for the grown level, so asking for it with the house chosen leaves
    // `daily` false.
    daily = lastDaily = today && index == kGeneratedLevelIndex;
    uikit::FaceOf(*grownButton).color = index == kGeneratedLevelIndex && !daily ? uikit::kFaceLit : uikit::kFace;
    if (dailyButton) uikit::FaceOf(*dailyButton).color = daily ? uikit::kFaceLit : uikit::kFace;
    uikit::FaceOf(*houseButton).color = index == kLaidOutLevelIndex ? uikit::kFaceLit : uikit::kFace;
    ShowSeed();
    // The leaderboard shows the chosen level's online board.
    const std::string difficulty = OnlineBoards::Difficulty();
    // The first match wins, so a typed seed does not count while today's maze is chosen. A grown
    // maze without a seed matches nothing and leaves the shown board as it was.
    if (daily) OnlineBoards::SetShownBoard(OnlineBoards::DailyBoard(daily::Today(), difficulty));
    else if (index == kLaidOutLevelIndex) OnlineBoards::SetShownBoard(OnlineBoards::HouseBoard(difficulty));
    else if (Seed()) OnlineBoards::SetShownBoard(OnlineBoards::MazeBoard(*Seed(), difficulty));
  }
  // The level row's three choices, left to right.
  void StepLevel(int step) {
    // Places are 0 for the grown maze, 1 for today's and 2 for the house. Clamping makes the ends
    // stop: a step right from the house stays there.
    int at = daily ? 1 : levelIndex == kLaidOutLevelIndex ? 2 : 0;
    at = std::clamp(at + step, 0, 2);
    ChooseLevel(at == 2 ? kLaidOutLevelIndex : kGeneratedLevelIndex, at == 1);
  }
  // Stored at once: the level reads it as it loads.
  void PickDifficulty(Difficulty d) {
    difficulty_ = d;
    ChooseDifficulty(d);
    ShowDifficulty();
  }
  void StepDifficulty(int by) {
    const int n = static_cast<int>(kDifficulties.size());
    // Adding n first keeps the remainder from going negative: one step back from place 0 of 4
    // gives (0 - 1 + 4) % 4 = 3. The enum's value serves as the place in kDifficulties, so both
    // must have the same order.
    PickDifficulty(kDifficulties[static_cast<std::size_t>((static_cast<int>(difficulty_) + by + n) % n)]);
  }
  Difficulty ChosenDifficulty() const { return difficulty_; }
  // Shared by the keyboard and the pad. Anything but '-' and backspace is stored unchecked, so
  // callers may pass only digits, or the conversion in Seed() would fail. Digits beyond the limit
  // are dropped.
  void Type(char c) {
    if (c == '-') {
      // The sign is a toggle that works at any point in the typing: "12" becomes "-12" and then
      // "12" again.
      if (!seed.empty() && seed[0] == '-')
        seed.erase(0, 1);
      else
        seed.insert(0, 1, '-');
    } else if (c == '\b') {
      if (!seed.empty()) seed.pop_back();
    } else if (Digits() < kMaxDigits) {
      seed.push_back(c);
    }
    // Drops the zero, so minus zero never stands as a seed. The lone '-' left over has no digits
    // and counts as random.
    if (seed == "-0") seed = "-";
    ShowSeed();
  }
  void ClearSeed() {
    seed.clear();
    ShowSeed();
  }
  void OpenPad(bool open) { pad->SetActive(open); }
  // The seed the level grows from; none for a new one each time.
  std::optional<int32_t> Seed() const {
    // Covers a lone '-' as well as an empty field; std::stol would throw on both.
    if (Digits() == 0) return std::nullopt;
    return static_cast<int32_t>(std::stol(seed));
  }
  void Play() {
    if (AdNetworkManager::instance) AdNetworkManager::instance->HideBanner();
    OpenPad(false);
    // Cleared first, so the date of an earlier daily run does not stick to this one.
    GameManager::dailyMazeDate.clear();
    // With no seed typed this stores an empty value, which also removes an override left by an
    // earlier run. The house leaves the override alone.
    if (levelIndex == kGeneratedLevelIndex) GameManager::mazeSeedOverride = Seed();
    if (daily) {
      // Comes after the general case because it replaces the typed seed. The seed is taken from
      // the stored date, not from a second look at the calendar, so the two agree even at
      // midnight.
      GameManager::dailyMazeDate = daily::Today();
      GameManager::mazeSeedOverride = daily::SeedOf(GameManager::dailyMazeDate);
    }
    // Last, since the static fields above must hold the choice before the level loads.
    menu->LoadGame(levelIndex);
  }

  void Start() override {
    // Brings a typed seed back after a run. A daily run's override came from the date, not the
    // player, so it is not put in the field.
    if (GameManager::mazeSeedOverride && GameManager::dailyMazeDate.empty()) {
      seed = std::to_string(*GameManager::mazeSeedOverride);
    }
    // Needs the seed restored above, because it shows the seed and picks the board from it.
    ChooseLevel(lastLevel, lastDaily);
    difficulty_ = CurrentDifficulty();
    ShowDifficulty();
    Choose(0);
  }

  void Update() override {
    // The service's own state: a later scene's manager finds it initialized
    // already and never hears it say so.
    if (!bannerAsked_ && AdNetworkManager::instance && world().GetSystem<AdvertisingService>().IsInitialized()) {
      // Set before the request, so each visit to the menu asks for a banner once, not every frame.
      bannerAsked_ = true;
      AdNetworkManager::instance->LoadBannerAd();
    }
    const MainMenu& m = *menu;
    // Has to come before the next check, which leaves Update while the loading screen is up; below
    // it the bar would never move.
    if (m.Loading()) loadingBar->SetProgress(m.Loading()->progress);
    if (m.loadingScreen->ActiveSelf() || (card && card->IsShowing())) return;
    if (rating && rating->IsAsking()) return;
    if (update && update->IsShowing()) return;
    if (settings && settings->HoldsKeys()) {
      // Forgets a row still held down, so letting the key go after the panel closes does not press
      // it.
      held_ = -1;
      settingsOpen_ = true;
      return;
    }
    // The settings panel has a difficulty row of its own.
    if (settingsOpen_) {
      // Runs once, on the first frame after the panel gives the keys back, and reads the
      // difficulty again in case it was changed there.
      settingsOpen_ = false;
      difficulty_ = CurrentDifficulty();
      ShowDifficulty();
    }
    if (leaderboardPanel && leaderboardPanel->ActiveSelf()) {
      // While the leaderboard is open only Back is heard; the return keeps digits and arrows from
      // the menu beneath.
      if (menuinput::Back()) leaderboardPanel->GetComponent<LeaderboardPanel>()->Close();
      return;
    }
    // Stands above the pad's check, so digits can be typed with the pad open or closed. It relies
    // on the keys Num0 to Num9 having consecutive values.
    for (int d = 0; d <= 9; ++d) {
      if (engine::Input::GetKeyDown(static_cast<Key>(static_cast<int>(Key::Num0) + d)))
        Type(static_cast<char>('0' + d));
    }
    if (engine::Input::GetKeyDown(Key::Backspace)) Type('\b');
    if (pad->ActiveSelf()) {
      // Enter closes the pad here, and the return keeps the same press from also reaching the
      // focused row.
      if (menuinput::Back() || menuinput::PressDown()) OpenPad(false);
      return;
    }
    const int n = static_cast<int>(rows.size());
    // Wraps round both ends: with seven rows, up from row 0 gives (0 + 7 - 1) % 7 = 6.
    if (menuinput::Up()) Choose((focus_ + n - 1) % n);
    if (menuinput::Down()) Choose((focus_ + 1) % n);
    // On the difficulty row the arrows step the difficulty; elsewhere they
    // step the level's three choices.
    if (focus_ == kDifficultyRow) {
      if (menuinput::Left()) StepDifficulty(-1);
      if (menuinput::Right()) StepDifficulty(1);
    } else {
      if (menuinput::Left()) StepLevel(-1);
      if (menuinput::Right()) StepLevel(1);
    }
    // A default event stands in for a touch, so keys run the same button handlers and listeners as
    // a finger.
    const engine::PointerEventData key;
    if (menuinput::PressDown()) {
      // The level and difficulty rows act on the press and have nothing to release, so they are
      // not recorded as held.
      held_ = focus_ == kLevelRow || focus_ == kDifficultyRow ? -1 : focus_;
      if (focus_ == kLevelRow) {
        // Round the three choices.
        if (levelIndex == kLaidOutLevelIndex) ChooseLevel(kGeneratedLevelIndex);
        else StepLevel(1);
      }
      if (focus_ == kDifficultyRow) StepDifficulty(1);
      if (held_ >= 0) rows[static_cast<std::size_t>(held_)]->OnPointerDown(key);
    }
    if (menuinput::PressUp() && held_ >= 0) {
      // The release goes to the row that took the press, even if the arrows have moved the focus
      // since. held_ is cleared before the handlers run, so they start with no press pending.
      UIButton& b = *rows[static_cast<std::size_t>(held_)];
      held_ = -1;
      b.OnPointerUp(key);
    }
  }

 private:
  void ShowDifficulty() {
    // Buttons and kDifficulties are matched by place, which holds because BuildMenu adds the
    // buttons in that order.
    for (std::size_t i = 0; i < difficultyButtons.size(); ++i) {
      uikit::FaceOf(*difficultyButtons[i]).color = kDifficulties[i] == difficulty_ ? uikit::kFaceLit : uikit::kFace;
    }
  }
  // Leaves the sign out of the count: "-12" has two digits, "-" has none.
  std::size_t Digits() const { return seed.size() - (!seed.empty() && seed[0] == '-' ? 1 : 0); }
  void ShowSeed() {
    const std::string shown = Digits() == 0 ? "random" : seed;
    const bool applies = levelIndex == kGeneratedLevelIndex && !daily;
    // Today's maze shows the day's seed, dimmed because it cannot be edited; the typed one stays
    // in `seed` and shows again when the grown maze is chosen.
    seedText->text = daily   ? "Seed  " + std::to_string(daily::SeedOf(daily::Today()))
                     : applies ? "Seed  " + shown
                               : "Seed  (grown maze only)";
    seedText->color = applies ? uikit::kInk : uikit::kDimInk;
    // The longer note would wrap over the field's edges at the label's size.
    seedText->fontSize = applies ? 38 : 30;
    // The pad shows a lone '-' so that the key visibly does something, where the menu's row says
    // "random".
    if (padText) padText->text = Digits() == 0 ? (seed.empty() ? "random" : "-") : seed;
  }

  int focus_ = 0;
  // The row a key is holding down, or -1 for none.
  int held_ = -1;
  Difficulty difficulty_ = Difficulty::Normal;
  bool settingsOpen_ = false;
  bool bannerAsked_ = false;
};

// Black at the top fading to clear at the foot, smoothly: a shade with a
// hard lower edge drew a dark band across the maze behind the menu. The
// shade is this rectangle's, anchored at the top of the canvas, but the
// scene's shader lays it on as the maze is drawn: blended over half the
// screen by the interface it cost a software rasteriser a quarter of the
// menu's frame.
class TopShade : public engine::Component {
 public:
  // Of every colour, taken away at the top edge.
  float strength = 0.7f;

  void OnEnable() override { Apply(); }
  // Repeated each frame, so the reach follows a change in the window's size.
  void LateUpdate() override { Apply(); }
  // The setting belongs to the render system, not to this component, and would stay on if it were
  // not zeroed here.
  void OnDisable() override { world().GetSystem<engine::RenderSystem>().settings.topShade = 0; }

 private:
  void Apply() {
    auto& look = world().GetSystem<engine::RenderSystem>().settings;
    const auto* rect = sceneObject().GetComponent<engine::RectTransform>();
    const engine::Canvas* canvas = rect ? rect->sceneObject().GetComponentInParent<engine::Canvas>() : nullptr;
    if (!canvas) {
      look.topShade = 0;
      return;
    }
    look.topShade = strength;
    // The share of the screen's height the shade covers: 700 units at scale 1 on a 1080 pixel
    // screen give about 0.65. The floor of 1 avoids dividing by zero when the screen has no
    // height.
    look.topShadeReach = rect->rect().height * canvas->ScaleFactor() / std::max(canvas->ScreenSize().y, 1.0f);
  }
};

void BuildBackdrop(engine::World& w, const LevelData& generated) {
  auto& look = w.GetSystem<engine::RenderSystem>().settings;
  look.fogStart = 13;
  look.fogEnd = 30;
  look.antialiasing = true;
  look.ambientLight = Color(0.06f, 0.058f, 0.075f);
  auto& moon = w.CreateObject("Moonlight");
  moon.transform().SetRotation(engine::math::Euler(60, 30, 0));
  auto& light = moon.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = Color(0.55f, 0.6f, 0.8f);
  light.intensity = 0.3f;
  auto& lanternObject = w.CreateObject("Lantern");
  auto& lantern = lanternObject.AddComponent<engine::Light>();
  lantern.type = engine::LightType::Point;
  lantern.color = Color(1.0f, 0.78f, 0.5f);
  lantern.intensity = 2.2f;
  lantern.range = 5;

  auto& cameraObject = w.CreateObject("Main Camera");
  auto& cam = cameraObject.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  cam.nearClipPlane = 0.1f;
  cam.farClipPlane = 60;
  cam.backgroundColor = Color(0.005f, 0.005f, 0.01f);

  MazeTemplates templates = MakeMazeTemplates(generated);
  Maze& maze = engine::Instantiate(templates.maze);
  auto& backdrop = w.CreateObject("Backdrop").AddComponent<MenuBackdrop>();
  backdrop.maze = maze;
  backdrop.cameraTransform = cameraObject.transform();
  backdrop.lantern = lanternObject.transform();
  const float span = static_cast<float>(std::max(generated.maze.size.x, generated.maze.size.z));
  // Both follow the longer side, so the whole maze stays in a similar view: 20 cells give height
  // 15 and radius 7. Under 8 cells the height stops at 6.
  backdrop.height = std::max(6.0f, span * 0.75f);
  backdrop.radius = span * 0.35f;
}

// Returns the screen inactive and hands its bar back through `bar`, which the caller needs to show
// the progress.
engine::SceneObject& BuildLoadingScreen(engine::World& w, engine::Transform& canvas, UIBar*& bar) {
  engine::RectTransform& root = uikit::Stretch(w, "Loading Screen", canvas);
  Picture(root, Color(0.01f, 0.008f, 0.01f, 1), nullptr, true);
  Label(Rect(w, "Title", root.transform(), {0.5f, 0.5f}, {0, 80}, {1200, 140}), "Loading\u2026", 96, uikit::kInk, true);
  Label(Rect(w, "Hint", root.transform(), {0.5f, 0.5f}, {0, -40}, {1400, 80}),
        "Keep to the shadows. It hears more than it sees.", 38, uikit::kDimInk);
  engine::RectTransform& frame = Rect(w, "Bar", root.transform(), {0.5f, 0.5f}, {0, -200}, {1000, 36});
  Picture(frame, uikit::kEdge);
  engine::RectTransform& track = uikit::Stretch(w, "Track", frame.transform());
  track.SetSizeDelta({-8, -8});
  Picture(track, uikit::kFace);
  engine::RectTransform& fill = uikit::Stretch(w, "Fill", track.transform());
  engine::Image& fillImage = Picture(fill, uikit::kBlood);
  // Progress is drawn by cutting the picture off at its fill amount, so it must be of the Filled
  // type; it starts at nothing.
  fillImage.type = engine::Image::Type::Filled;
  fillImage.fillMethod = engine::Image::FillMethod::Horizontal;
  fillImage.SetFillAmount(0);
  bar = &frame.sceneObject().AddComponent<UIBar>();
  bar->image = fillImage;
  root.sceneObject().SetActive(false);
  return root.sceneObject();
}

void BuildMenu(engine::World& w, const LevelData& generated) {
  BuildBackdrop(w, generated);
  BuildSoundManager(w);
  BuildAmbience(w, generated.ambience);

  auto& canvasObject = w.CreateObject("Canvas");
  canvasObject.AddComponent<engine::Canvas>().matchWidthOrHeight = 0.5f;
  engine::Transform& canvas = canvasObject.transform();
  // The dark sits heavier at the edges and under the title.
  engine::RectTransform& shade = Rect(w, "Shade", canvas, {0.5f, 1}, {0, -350}, {4000, 700});
  shade.sceneObject().AddComponent<TopShade>();
  // Clear of the menu's column and the arrow beside it.
  BuildBannerStrip(w, canvas).sideways = 170;

  MainMenu& menu = canvasObject.AddComponent<MainMenu>();
  // Its references are filled in over the rest of this function. Start and Update use most of them
  // unchecked, so all of that must be done before the component's first frame.
  auto& controls = canvasObject.AddComponent<MenuControls>();
  controls.menu = menu;

  // The title, its glitching shadow in blood.
  engine::RectTransform& title = Rect(w, "Title", canvas, {0.5f, 1}, {0, -170}, {1700, 200});
  Label(title, "MAZE ESCAPE", 170, uikit::kInk, true);
  auto& outline = title.sceneObject().AddComponent<engine::Outline>();
  outline.effectColor = uikit::kBlood;
  outline.effectDistance = {5, -5};
  title.sceneObject().AddComponent<TitleFX>().outline = outline;
  Label(Rect(w, "Tagline", canvas, {0.5f, 1}, {0, -300}, {1400, 60}), "Something walks the halls tonight.", 40,
        uikit::kDimInk);

  uikit::ButtonLook look;
  look.fontSize = 50;
  const float x = kColumnX;
  auto row = [&](const char* name, const char* label, float y) -> UIButton& {
    return uikit::Button(w, name, canvas, {0.5f, 0.5f}, {x, y}, {520, 86}, label, look, false);
  };
  // The seven rows go down in steps of 95 from 170 to -400; at 86 high that leaves 9 units between
  // them.
  UIButton& play = row("Play Button", "Play", 170);
  // The level row: three choices, the chosen one lit.
  engine::RectTransform& levelRow = Rect(w, "Level Row", canvas, {0.5f, 0.5f}, {x, 75}, {520, 86});
  uikit::ButtonLook third = look;
  // Two short lines each: one line of three would have to be too small to
  // read on a phone.
  third.fontSize = 30;
  // Three buttons of 168 at -175, 0 and 175 leave gaps of 7 and just fit the row's width of 520.
  UIButton& grown = uikit::Button(w, "Grown Button", levelRow.transform(), {0.5f, 0.5f}, {-175, 0}, {168, 86},
                                  "Grown\nmaze", third, false);
  UIButton& today = uikit::Button(w, "Daily Button", levelRow.transform(), {0.5f, 0.5f}, {0, 0}, {168, 86},
                                  "Today's\nmaze", third, false);
  UIButton& house = uikit::Button(w, "House Button", levelRow.transform(), {0.5f, 0.5f}, {175, 0}, {168, 86},
                                  "The\nhouse", third, false);
  // Stands for the row when the keys choose it.
  UIButton& levelHolder = levelRow.sceneObject().AddComponent<UIButton>();
  levelHolder.hidden = false;
  // The difficulty row: four quarters, the chosen one lit.
  engine::RectTransform& difficultyRow = Rect(w, "Difficulty Row", canvas, {0.5f, 0.5f}, {x, -20}, {520, 86});
  uikit::ButtonLook quarter = look;
  quarter.fontSize = 27;
  for (std::size_t i = 0; i < kDifficulties.size(); ++i) {
    const Difficulty d = kDifficulties[i];
    // Centres at -195, -65, 65 and 195; at 126 wide they stand 4 units apart inside the row.
    UIButton& b = uikit::Button(w, std::string(DifficultyTitle(d)) + " Button", difficultyRow.transform(), {0.5f, 0.5f},
                                {-195.0f + 130.0f * static_cast<float>(i), 0}, {126, 86}, DifficultyTitle(d), quarter,
                                false);
    controls.difficultyButtons.push_back(b);
  }
  UIButton& difficultyHolder = difficultyRow.sceneObject().AddComponent<UIButton>();
  difficultyHolder.hidden = false;
  uikit::ButtonLook seedLook = look;
  seedLook.fontSize = 38;
  UIButton& seedField = row("Seed Field", "", -115);
  {
    auto& face = seedField.buttonRect->transform();
    // The button was made with an empty label; this one is added by hand because ShowSeed needs to
    // keep hold of its text.
    controls.seedText = Label(uikit::Stretch(w, "Label", face), "Seed  random", 38, uikit::kInk, true);
  }
  UIButton& board = row("Leaderboard Button", "Leaderboard", -210);
  UIButton& settingsButton = row("Settings Button", "Settings", -305);
  UIButton& quit = row("Quit Button", "Quit", -400);
  // This order is what the keys walk through. It must match kLevelRow and kDifficultyRow and the
  // `order` array below, whose places are passed to Choose.
  controls.rows = {play, levelHolder, difficultyHolder, seedField, board, settingsButton, quit};
  controls.grownButton = grown;
  controls.dailyButton = today;
  controls.houseButton = house;
  engine::RectTransform& marker = Rect(w, "Marker", canvas, {0.5f, 0.5f}, {x + 300, 185}, {50, 80});
  Label(marker, "\u25C0", 44, uikit::kBlood);
  controls.marker = marker;

  engine::Ref<MenuControls> c(controls);
  play.onPointerUp.AddListener([c] { c->Play(); });
  grown.onPointerUp.AddListener([c] { c->ChooseLevel(kGeneratedLevelIndex); });
  today.onPointerUp.AddListener([c] { c->ChooseLevel(kGeneratedLevelIndex, true); });
  house.onPointerUp.AddListener([c] { c->ChooseLevel(kLaidOutLevelIndex); });
  seedField.onPointerUp.AddListener([c] { c->OpenPad(true); });
  board.onPointerUp.AddListener([&menu] { menu.ShowLeaderboard(); });
  quit.onPointerUp.AddListener([&menu] { menu.QuitGame(); });
  for (std::size_t i = 0; i < kDifficulties.size(); ++i) {
    const Difficulty d = kDifficulties[i];
    UIButton& b = *controls.difficultyButtons[i];
    // Pressing a quarter moves the focus to its row, and only the release picks the difficulty.
    b.onPointerDown.AddListener([c] { c->Choose(MenuControls::kDifficultyRow); });
    b.onPointerUp.AddListener([c, d] { c->PickDifficulty(d); });
  }
  UIButton* order[] = {&play, &levelHolder, &difficultyHolder, &seedField, &board, &settingsButton, &quit};
  // The press only moves the focus; what a row does hangs on its release. `i` is captured by
  // value, so each listener keeps its own row.
  for (int i = 0; i < 7; ++i) order[i]->onPointerDown.AddListener([c, i] { c->Choose(i); });

  // The seed's pad, for a finger.
  engine::RectTransform& pad = Rect(w, "Seed Pad", canvas, {0.5f, 0.5f}, {-40, -170}, {560, 680});
  Picture(pad, uikit::kEdge, nullptr, true);
  Picture(uikit::Stretch(w, "Fill", pad.transform()), uikit::kPanel).rectTransform()->SetSizeDelta({-8, -8});
  controls.padText =
      Label(Rect(w, "Display", pad.transform(), {0.5f, 1}, {0, -60}, {500, 90}), "random", 56, uikit::kInk, true);
  uikit::ButtonLook key = look;
  key.fontSize = 46;
  const char* keys[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "\u00B1", "0", "\u232B"};
  for (int i = 0; i < 12; ++i) {
    const float kx = -170.0f + 170.0f * static_cast<float>(i % 3);
    const float ky = 150.0f - 100.0f * static_cast<float>(i / 3);
    UIButton& k = uikit::Button(w, std::string("Key ") + keys[i], pad.transform(), {0.5f, 0.5f}, {kx, ky}, {150, 90},
                                keys[i], key, false);
    // The sign and erase labels are not plain ASCII, so their first byte is no use as input and
    // they are mapped by place. The others type their label's only character.
    const char typed = i == 9 ? '-' : i == 11 ? '\b' : keys[i][0];
    k.onPointerUp.AddListener([c, typed] { c->Type(typed); });
  }
  uikit::ButtonLook wide = look;
  wide.fontSize = 40;
  UIButton& clear =
      uikit::Button(w, "Clear Key", pad.transform(), {0.5f, 0}, {-128, 70}, {236, 90}, "Random", wide, false);
  clear.onPointerUp.AddListener([c] { c->ClearSeed(); });
  UIButton& done = uikit::Button(w, "Done Key", pad.transform(), {0.5f, 0}, {128, 70}, {236, 90}, "Done", wide, false);
  done.onPointerUp.AddListener([c] { c->OpenPad(false); });
  pad.sceneObject().SetActive(false);
  controls.pad = pad.sceneObject();

  // The review and the version.
  uikit::ButtonLook small = look;
  small.fontSize = 34;
  UIButton& rate = uikit::Button(w, "Rate Button", canvas, {1, 0}, {-170, 80}, {260, 84}, "Rate", small, false);
  auto& promptsObject = w.CreateObject("Prompts");
  InAppReview& review = promptsObject.AddComponent<InAppReview>();
  promptsObject.AddComponent<InAppUpdate>();
  engine::Ref<InAppReview> reviewRef(review);
  rate.onPointerUp.AddListener([reviewRef] { reviewRef->DrawReviewDialogue(); });
  controls.review = review;
  Label(Rect(w, "Version", canvas, {0, 0}, {140, 40}, {240, 40}), std::string("v") + kAppVersion, 26, uikit::kDimInk);
  uikit::KeysLabel(Rect(w, "Keys", canvas, {0.5f, 0}, {0, 40}, {1500, 50}),
                   "\u2191 \u2193 choose   \u2190 \u2192 level or difficulty   0-9 seed   Enter presses", 30);

  UIBar* bar = nullptr;
  // Sets `bar`, which is null until then and is dereferenced on the next line.
  menu.loadingScreen = BuildLoadingScreen(w, canvas, bar);
  controls.loadingBar = *bar;

  LeaderboardPanel& panel = BuildLeaderboardPanel(w, canvas);
  controls.leaderboardPanel = panel.sceneObject();

  AdCard* card = nullptr;
  AdNetworkManager& ads = BuildAdvertising(w, canvas, &card);
  // A rewarded advert watched to its end starts the game just as the Play button does, with
  // whatever is chosen at that moment.
  ads.OnRewardedComplete.AddListener([c] { c->Play(); });
  controls.card = *card;
  PromptPanels prompts = BuildPromptPanels(w, canvas);
  controls.rating = *prompts.rating;
  controls.update = *prompts.update;

  SettingsPanel& settings = BuildSettingsPanel(w, canvas);
  controls.settings = settings;
  engine::Ref<SettingsPanel> settingsRef(settings);
  settingsButton.onPointerUp.AddListener([settingsRef] { settingsRef->Open(); });
  AddSettingsApplier(w, canvas);
}

}  // namespace

// The lambda keeps its own copy of the level data, because the scene is built later, and again on
// each return, when the caller's object may be gone.
void RegisterMenuScene(const LevelData& generated) {
  engine::SceneManager::Register(kMainMenuIndex, "Main Menu",
                                 [generated](engine::World& w) { BuildMenu(w, generated); });
}
