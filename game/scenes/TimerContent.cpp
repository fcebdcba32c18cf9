/*
 * Assembles the level's countdown display, the glow that marks the way out and the pause screen's
 * status rows. The builders create the text and light objects first, then store references to them
 * in the Timer and PauseInfo components. The glow begins at the caller's position and looks for
 * the exit by tag until it finds one, so the timer can be built before the exit exists.
 */
#include "game/scenes/TimerContent.hpp"

#include "engine/core/Time.hpp"
#include "engine/render/Light.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/screens/UiKit.hpp"
#include "game/flow/PauseInfo.hpp"
#include "game/flow/Timer.hpp"
#include "game/ui/UIText.hpp"

namespace {

// Stretches the text over a fraction of its parent: with a zero size delta the rect is exactly the
// area between the anchors. Anchors {0, 0.3} and {1, 0.4} give the full width and a tenth of the
// height.
engine::Text& Label(engine::World& w, const char* name, engine::Transform& parent, engine::Vec2 anchorMin,
                    engine::Vec2 anchorMax, int fontSize) {
  auto& o = w.CreateObject(name, &parent);
  auto& rect = engine::RectTransform::Of(o);
  rect.SetAnchors(anchorMin, anchorMax);
  rect.SetSizeDelta({0, 0});
  rect.SetAnchoredPosition({0, 0});
  auto& text = o.AddComponent<engine::Text>();
  text.fontSize = fontSize;
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.raycastTarget = false;
  return text;
}

// Moves the timer's light over the way out once there is one (a grown
// maze gets its exit when it is whole), then goes.
class GlowOverExit : public engine::Component {
 public:
  // The wait counts frames, not time: 30 frames last half a second at 60 frames per second and a
  // full second at 30. Finding no exit is normal and just means another try later.
  void Update() override {
    // A look every half second is plenty while the maze grows.
    if (engine::Time::FrameCount() % 30 != 0) return;
    engine::SceneObject* exit = world().FindWithTag("Exit");
    if (exit == nullptr) return;
    transform().SetPosition(exit->transform().Position() + engine::Vec3(0, 0.8f, 0));
    // Hands over the component rather than its scene object: the light beside it has to stay lit
    // over the exit.
    world().Destroy(*this);
  }
};

}  // namespace

Timer& BuildEscapeTimer(engine::World& w, engine::Transform& hud, engine::SceneObject& endGameScreen,
                        engine::Vec3 glowAt) {
  // A dark plate at the top centre, like a clock face set into the wall.
  auto& plate = w.CreateObject("Timer Display", &hud);
  auto& plateRect = engine::RectTransform::Of(plate);
  plateRect.SetAnchors({0.5f, 1}, {0.5f, 1});
  plateRect.SetPivot({0.5f, 1});
  plateRect.SetSize({220, 84});
  // Anchor and pivot are both at the top centre, so the plate hangs 24 units below the top edge
  // and, being 84 tall, ends 108 below it.
  plateRect.SetAnchoredPosition({0, -24});
  auto& face = plate.AddComponent<engine::Image>();
  face.color = engine::Color(0.04f, 0.02f, 0.02f, 0.8f);
  face.raycastTarget = false;
  engine::Text& display = Label(w, "Time", plate.transform(), {0, 0}, {1, 1}, 56);
  display.fontStyle = engine::FontStyle::Bold;
  display.text = "00:00";

  engine::Text& escapeTime = Label(w, "Level Time", endGameScreen.transform(), {0, 0.3f}, {1, 0.4f}, 44);
  escapeTime.color = engine::Color(0.85f, 0.8f, 0.75f);
  auto& levelTime = escapeTime.sceneObject().AddComponent<UIText>();
  levelTime.autoBlink = false;
  levelTime.targetText = {escapeTime};
  levelTime.rect = engine::RectTransform::Of(escapeTime.sceneObject());

  auto& glow = w.CreateObject("Timer Backlight");
  glow.transform().SetPosition(glowAt + engine::Vec3(0, 0.6f, 0));
  auto& light = glow.AddComponent<engine::Light>();
  light.type = engine::LightType::Point;
  light.intensity = 1.2f;
  light.range = 1.6f;
  glow.AddComponent<GlowOverExit>();

  auto& o = w.CreateObject("Timer");
  Timer& timer = o.AddComponent<Timer>();
  timer.timeText = display;
  timer.levelTimeText = levelTime;
  timer.backlight = light;
  timer.stopSFX.clip = {sounds::TimerStop()};
  timer.stopSFX.volume = 0.8f;
  return timer;
}

void AddPauseInfo(engine::World& w, engine::SceneObject& pauseScreen) {
  // Inside the screen's panel when it has one, under its title.
  engine::Transform* parent = &pauseScreen.transform();
  // Looks at direct children only and does not stop at a match, so the last child named "Panel"
  // wins. With none, the rows go straight onto the screen.
  for (engine::Transform* child : pauseScreen.transform().Children()) {
    if (child->sceneObject().Name() == "Panel") parent = child;
  }
  // Captions align right and values left, so each pair reads as one phrase across a narrow gap.
  // With centred rects the candies caption spans -300 to -100 and its value -90 to 10; the time
  // pair spans 50 to 170 and 180 to 320.
  auto& line = uikit::Rect(w, "Pause Info", *parent, {0.5f, 0.5f}, {0, 246}, {700, 48});
  uikit::Label(uikit::Rect(w, "Candies Label", line.transform(), {0.5f, 0.5f}, {-200, 0}, {200, 48}), "Candies", 34,
               uikit::kDimInk, false, engine::TextAnchor::MiddleRight);
  engine::Text& candies = uikit::Label(uikit::Rect(w, "Candies", line.transform(), {0.5f, 0.5f}, {-40, 0}, {100, 48}),
                                       "0/5", 34, uikit::kInk, true, engine::TextAnchor::MiddleLeft);
  uikit::Label(uikit::Rect(w, "Time Label", line.transform(), {0.5f, 0.5f}, {110, 0}, {120, 48}), "Time", 34,
               uikit::kDimInk, false, engine::TextAnchor::MiddleRight);
  engine::Text& time = uikit::Label(uikit::Rect(w, "Time", line.transform(), {0.5f, 0.5f}, {250, 0}, {140, 48}),
                                    "00:00", 34, uikit::kInk, true, engine::TextAnchor::MiddleLeft);
  // The difficulty being played, under them.
  auto& second = uikit::Rect(w, "Difficulty Info", *parent, {0.5f, 0.5f}, {0, 200}, {700, 44});
  // Centred 162 either side of the middle and 300 wide, caption and value leave a gap of 24
  // between them.
  uikit::Label(uikit::Rect(w, "Difficulty Label", second.transform(), {0.5f, 0.5f}, {-162, 0}, {300, 44}), "Difficulty",
               30, uikit::kDimInk, false, engine::TextAnchor::MiddleRight);
  engine::Text& difficulty =
      uikit::Label(uikit::Rect(w, "Difficulty", second.transform(), {0.5f, 0.5f}, {162, 0}, {300, 44}), "Normal", 30,
                   uikit::kInk, true, engine::TextAnchor::MiddleLeft);
  // Added once the three texts exist, since it needs a reference to each.
  auto& info = pauseScreen.AddComponent<PauseInfo>();
  info.candiesCount = candies;
  info.gameTime = time;
  info.difficulty = difficulty;
}
