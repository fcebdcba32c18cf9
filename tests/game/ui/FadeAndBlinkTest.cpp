// Group fades and flickers, image blinks and the small icon, title and
// flip-book effects, on the clock they promise (real or game time).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetWorld.hpp"
#include "engine/core/Random.hpp"
#include "engine/render/Sprite.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Outline.hpp"
#include "game/ui/CanvasAlphaBlink.hpp"
#include "game/ui/CanvasAlphaFade.hpp"
#include "game/ui/IconFX.hpp"
#include "game/ui/ImageColorBlink.hpp"
#include "game/ui/SpriteAnimation.hpp"
#include "game/ui/TitleFX.hpp"

using namespace widgettest;

namespace {

// Steps a widget world one sixtieth of a second at a time and checks what an effect has written to
// an alpha, colour, scale, outline or sprite after a counted number of frames. Where an effect has
// to run in real time, the time scale is set close to zero, so one that used game time would all
// but stand still. FadeRig serves the fade tests: it builds a fade whose three events write the
// frame and the alpha into a journal.
struct FadeRig {
  CanvasAlphaFade* fade = nullptr;
  // Left empty by the constructor. Note reads it, so a test has to fill it in before it starts a
  // fade.
  CanvasGroup* group = nullptr;
  std::vector<std::string> journal;

  FadeRig(WidgetWorld& w, bool unscaled) {
    World::BuildScope build(w.world);
    RectTransform& screen = w.Element("Screen");
    screen.sceneObject().AddComponent<Image>();
    fade = &screen.sceneObject().AddComponent<CanvasAlphaFade>();
    fade->unscaledTime = unscaled;
    // Waits 30 frames between the complete and the delayed event, the gap from 19 to 49 in the
    // first test.
    fade->invokeDelay = 0.5f;
    // The listeners capture this, so the rig has to stay where it was built for as long as the
    // fade can fire.
    fade->OnFadeBegin.AddListener([this] { Note("begin"); });
    fade->OnFadeComplete.AddListener([this] { Note("complete"); });
    fade->OnFadeCompleteDelayed.AddListener([this] { Note("delayed"); });
  }
  void Note(const char* what) {
    // The alpha is cut to four characters, so 1.000000 is noted as 1.00.
    journal.push_back(std::string(what) + " f" + std::to_string(Time::FrameCount()) + " a" +
                      std::to_string(group->alpha).substr(0, 4));
  }
};

TEST(CanvasAlphaFadeTest, FadesInRealTimeWithItsThreeEvents) {
  WidgetWorld w;
  FadeRig r(w, true);
  r.group = r.fade->GetComponent<CanvasGroup>();
  ASSERT_NE(r.group, nullptr) << "adds the group it needs";
  r.group->alpha = 0;
  w.Steps(1);
  Time::SetTimeScale(0.0001f);  // runs on the pause screen
  // The frame in which the fade is asked for; the expected entries count from it.
  const int64_t f = Time::FrameCount();
  // After 0.1 s, over 0.2 s: half way 0.1 s into the fade.
  r.fade->FadeTo(1, 0.1f, 0.2f);
  w.Steps(12);
  EXPECT_NEAR(r.group->alpha, 0.5f, 0.01f);
  w.Steps(60);
  // Spells an entry just as Note does, with the frame given as a distance from f.
  auto at = [f](int64_t d, const char* what, const char* a) {
    return std::string(what) + " f" + std::to_string(f + d) + " a" + a;
  };
  // Begin; a frame; 0.1 s (6 frames) of delay; 12 frames of fade; 30 more.
  EXPECT_EQ((std::vector<std::string>{at(0, "begin", "0.00"), at(19, "complete", "1.00"),
                                      at(49, "delayed", "1.00")}),
            r.journal);
}

TEST(CanvasAlphaFadeTest, WithoutALengthTheAlphaStaysButEveryEventComes) {
  WidgetWorld w;
  FadeRig r(w, false);
  r.group = r.fade->GetComponent<CanvasGroup>();
  r.group->alpha = 0.3f;
  w.Steps(1);
  r.fade->FadeTo(1, 0, 0);
  // Long enough for the 30 frames that the delayed event waits after completion.
  w.Steps(40);
  ASSERT_EQ(r.journal.size(), 3u);
  EXPECT_FLOAT_EQ(r.group->alpha, 0.3f);
}

TEST(CanvasAlphaFadeTest, RunsOnEnableRestoresOnDisableAndSetsTheTouchFlags) {
  WidgetWorld w;
  FadeRig r(w, true);
  r.group = r.fade->GetComponent<CanvasGroup>();
  // Set up while disabled, so that enabling starts the fade with these values and with 0.2 in the
  // group. That 0.2 is what disabling has to bring back.
  r.fade->SetEnabled(false);
  r.group->alpha = 0.2f;
  r.fade->autoRun = true;
  r.fade->resetOnDisable = true;
  r.fade->targetAlpha = 0.9f;
  r.fade->transitionDuration = 0.1f;
  r.fade->SetEnabled(true);
  w.Steps(20);
  EXPECT_FLOAT_EQ(r.group->alpha, 0.9f);
  r.fade->SetEnabled(false);
  // Restored within the SetEnabled call: no step comes in between.
  EXPECT_FLOAT_EQ(r.group->alpha, 0.2f);

  for (bool v : {false, true}) {
    r.fade->SetInteractable(v);
    EXPECT_EQ(r.group->interactable, v);
    EXPECT_EQ(r.group->blocksRaycasts, v);
    // Tests the flag by its effect: a raycast at the centre finds the screen's image only while
    // the group lets itself be hit.
    EXPECT_EQ(static_cast<bool>(w.world.GetSystem<UISystem>().Raycast(w.centre)), v);
  }
}

TEST(CanvasAlphaBlinkTest, APulseWithOneValueMovesThereOnceThenOnlyRests) {
  WidgetWorld w;
  CanvasGroup& g = w.Element("Glow").sceneObject().AddComponent<CanvasGroup>();
  g.alpha = 1;
  CanvasAlphaBlink* blink;
  {
    World::BuildScope build(w.world);
    blink = &g.sceneObject().AddComponent<CanvasAlphaBlink>();
    blink->group = g;
    blink->mode = CanvasAlphaBlink::Mode::PingPong;
    blink->alphaRange = {0.4f, 0.4f};
    blink->delay = {0.1f, 0.1f};
    blink->PingPongSpeed = 6;  // a tenth a frame
  }
  w.Steps(3);
  // The speed is per second, so 6 / 60 takes 0.1 off at each step: 1 falls to 0.7 after three and
  // reaches 0.4 after six.
  EXPECT_NEAR(g.alpha, 0.7f, 1e-5f);
  w.Steps(3);
  EXPECT_FLOAT_EQ(g.alpha, 0.4f);
  // From then on both ends are reached at once: it rests, never hangs.
  for (int i = 0; i < 120; ++i) {
    w.Steps(1);
    ASSERT_FLOAT_EQ(g.alpha, 0.4f);
  }
}

TEST(CanvasAlphaBlinkTest, AFlickerDrawsAnAlphaFromTheRangeEveryDelayOfRealTime) {
  WidgetWorld w;
  Random::Shared().Seed(3);
  CanvasGroup& g = w.Element("Flicker").sceneObject().AddComponent<CanvasGroup>();
  {
    World::BuildScope build(w.world);
    auto& blink = g.sceneObject().AddComponent<CanvasAlphaBlink>();
    blink.group = g;
    blink.alphaRange = {0.2f, 0.6f};
    blink.delay = {0.05f, 0.05f};
  }
  Time::SetTimeScale(0.0001f);
  std::vector<float> seen;
  for (int i = 0; i < 30; ++i) {
    // Sampled before the step, so even the first value, taken with no step behind it, must already
    // lie in the range.
    seen.push_back(g.alpha);
    w.Steps(1);
  }
  for (float a : seen) {
    EXPECT_GE(a, 0.2f);
    EXPECT_LE(a, 0.6f);
  }
  int changes = 0;
  for (std::size_t i = 1; i < seen.size(); ++i) changes += seen[i] != seen[i - 1];
  // A delay of 0.05 s is three frames, and 30 samples span 29 steps: 29 / 3, rounded down, gives 9
  // changes.
  EXPECT_EQ(changes, 9) << "every third frame";
}

TEST(ImageColorBlinkTest, ACountedBlinkRunsFirstToLastAndEasesBackBetweenCycles) {
  WidgetWorld w;
  const Color own(0.2f, 0.2f, 0.2f);
  Image& img = w.Element("Lamp").sceneObject().AddComponent<Image>();
  img.color = own;
  ImageColorBlink* blink;
  {
    World::BuildScope build(w.world);
    blink = &img.sceneObject().AddComponent<ImageColorBlink>();
    // Keeps it from blinking by itself, so that the frames can be counted from the BlinkImage
    // call.
    blink->autoBlink = false;
    blink->targetImages = {img};
    Palette p;
    p.colorRange = {Color::Red(), Color::Blue()};
    blink->palette = {p};
  }
  w.Steps(1);
  // 1 cycle of 2 colours over 0.4 s: 0.2 s each, starting at the frame's end.
  blink->BlinkImage(0, 1, 0.4f);
  EXPECT_EQ(img.color, own);
  w.Steps(1);
  EXPECT_EQ(img.color, Color::Red());
  // Each colour holds for 0.2 s, which is 12 frames.
  w.Steps(12);
  EXPECT_EQ(img.color, Color::Blue());
  w.Steps(12);
  // The smooth return: a sixtieth of its 0.5 s at each frame from here.
  EXPECT_NEAR(img.color.b, 1 - (1 - 0.2f) / 30, 0.01f);
  w.Steps(15);
  // By now 16 of the 30 return frames are done: 1 - 0.8 * 16 / 30 is about 0.57, inside the
  // tolerance around 0.6.
  EXPECT_NEAR(img.color.b, 0.6f, 0.03f);
  w.Steps(20);
  EXPECT_NEAR(img.color.b, own.b, 1e-5f);

  // StopBlink cuts it short and puts the colour back at once.
  blink->BlinkImage(0, 3, 3);
  w.Steps(2);
  ASSERT_EQ(img.color, Color::Red());
  blink->StopBlink();
  EXPECT_EQ(img.color, own);
  // One more second shows that the stopped blink does not go on writing colours.
  w.Steps(60);
  EXPECT_EQ(img.color, own);
}

TEST(IconFXTest, APulseJumpsToTheFlashAndComesBackInItsTime) {
  WidgetWorld w;
  const Color own(0.5f, 0.1f, 0.1f);
  Image& img = w.Element("Bag").sceneObject().AddComponent<Image>();
  img.color = own;
  IconFX& fx = img.sceneObject().AddComponent<IconFX>();
  fx.image = img;
  w.Steps(1);
  // From 1.1 and white, the first of six steps (0.1 s) taken at once.
  fx.StartFX();
  // The scale has 0.1 to lose in six steps and green has 0.9, from white down to 0.1, so one sixth
  // of each is gone already.
  EXPECT_NEAR(ScaleX(img.transform()), 1.1f - 0.1f / 6, 1e-5f);
  EXPECT_NEAR(img.color.g, 1 - 0.9f / 6, 1e-5f);
  w.Steps(2);
  // Three of the six steps are done, which leaves half of the extra 0.1.
  EXPECT_NEAR(ScaleX(img.transform()), 1.05f, 1e-5f);
  w.Steps(3);
  EXPECT_FLOAT_EQ(ScaleX(img.transform()), 1.0f);
  EXPECT_NEAR(img.color.g, own.g, 1e-5f);

  fx.fxDuration = 0;
  fx.StartFX();
  EXPECT_FLOAT_EQ(ScaleX(img.transform()), 1.0f) << "no length: back on the first step";
  EXPECT_NEAR(img.color.r, own.r, 1e-5f);
}

TEST(TitleFXTest, TheOutlineJumpsWithinItsRangesAndSnapsBack) {
  WidgetWorld w;
  Random::Shared().Seed(11);
  Text& title = w.TextAt("Title", Color::White());
  Outline& outline = title.sceneObject().AddComponent<Outline>();
  outline.effectDistance = {2, -2};
  TitleFX& fx = title.sceneObject().AddComponent<TitleFX>();
  fx.outline = outline;
  int jumps = 0;
  bool wasHome = true;
  for (int i = 0; i < 60 * 40; ++i) {
    w.Steps(1);
    const Vec2 d = outline.effectDistance - Vec2(2, -2);
    // An exact comparison, so the outline has to return to its very starting value, not just close
    // to it.
    const bool home = d == Vec2(0, 0);
    if (!home) {
      EXPECT_GE(d.x, 0.5f);
      EXPECT_LE(d.x, 2.0f);
      EXPECT_GE(d.y, 3.5f);
      EXPECT_LE(d.y, 10.0f);
    }
    // Counts only the change from home to away, so a jump that lasts several frames counts once.
    jumps += wasHome && !home;
    wasHome = home;
  }
  // One jump every 3.1 to 10.5 s, the first at once.
  EXPECT_GE(jumps, 4);
  // In 40 s, the longest gap of 10.5 s leaves room for 3 more jumps after the first and the
  // shortest of 3.1 s for 12, hence 4 to 13.
  EXPECT_LE(jumps, 13);
}

TEST(SpriteAnimationTest, ShowsEachPictureInTurnInRealTimeAndGoesOnAfterAPause) {
  WidgetWorld w;
  Image& img = w.Element("Flame").sceneObject().AddComponent<Image>();
  std::vector<std::shared_ptr<Sprite>> frames;
  for (const char* n : {"white", "circle", "ring", "glow"}) frames.push_back(Sprite::Named(n));
  SpriteAnimation* anim;
  {
    World::BuildScope build(w.world);
    anim = &img.sceneObject().AddComponent<SpriteAnimation>();
    anim->image = img;
    anim->frames = frames;
    anim->fps = 8;
  }
  Time::SetTimeScale(0.0001f);
  // 0.125 s a picture: each wait ends on the first frame past it, 8 frames.
  std::vector<int> shown;
  for (int i = 0; i < 44; ++i) {
    // A sprite outside the list would give index 4, which the expected order does not contain.
    int k = static_cast<int>(std::find(frames.begin(), frames.end(), img.sprite) - frames.begin());
    // Repeats of the same picture collapse into one entry, so the order is compared and not the
    // exact frame of each change.
    if (shown.empty() || shown.back() != k) shown.push_back(k);
    w.Steps(1);
  }
  // At 8 frames a picture, 44 samples see changes at about 8, 16, 24, 32 and 40, wrapping to the
  // first picture after the fourth.
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 0, 1}), shown);
  img.sceneObject().SetActive(false);
  img.sceneObject().SetActive(true);
  // Picture 1 was showing before the break, and the next one appears on reactivation without
  // waiting for a step.
  EXPECT_EQ(img.sprite, frames[2]) << "the next picture after a break";
}

}  // namespace
