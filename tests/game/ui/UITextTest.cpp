// Texts that pop and blink: the pop's ease back, the counted blink's timing
// and colour restore, and what replaces or ignores what.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "WidgetWorld.hpp"
#include "engine/core/Error.hpp"
#include "game/ui/UIText.hpp"

using namespace widgettest;

namespace {

const Color kOwn(0.2f, 0.3f, 0.4f);
const Color kRed = Color::Red(), kGreen = Color::Green(), kBlue = Color::Blue();

class UITextTest : public ::testing::Test {
 protected:
  UIText& Make(bool autoBlink) {
    World::BuildScope build(w.world);
    RectTransform& r = w.Element("Label");
    label = &w.TextAt("Text", kOwn, &r.transform());
    second = &w.TextAt("Shadow", Color::Black(), &r.transform());
    UIText& t = r.sceneObject().AddComponent<UIText>();
    t.autoBlink = autoBlink;
    t.blinkDelay = 0.1f;
    t.rect = r;
    t.targetText = {*label, *second};
    Palette endless;
    endless.colorRange = {Color::White(), Color::Gray()};
    Palette warn;
    warn.colorRange = {kRed, kGreen, kBlue};
    t.palette = {endless, warn};
    return t;
  }
  // The label's colour over the next `frames` frames.
  std::vector<Color> Colors(int frames) {
    std::vector<Color> c;
    for (int i = 0; i < frames; ++i) {
      c.push_back(label->color);
      w.Steps(1);
    }
    return c;
  }

  WidgetWorld w;
  Text* label = nullptr;
  Text* second = nullptr;
};

TEST_F(UITextTest, ACountedBlinkHoldsEachColourThenRestsInTheOwnColourAndEnds) {
  UIText& t = Make(false);
  w.Steps(1);
  Time::SetTimeScale(0.0001f);  // real time: the same on the pause screen
  // 2 cycles of 3 colours over 1.2 s: 0.2 s (12 frames) a colour, 0.2 s of
  // rest after each cycle, 1.6 s in all.
  t.UpdateText(0, "Escape time 01:02", true, 2, 1, 1.2f);
  EXPECT_EQ(label->text, "Escape time 01:02");
  std::vector<Color> seen = Colors(100);
  std::vector<Color> expected;
  for (int cycle = 0; cycle < 2; ++cycle)
    for (Color c : {kRed, kGreen, kBlue, kOwn}) expected.insert(expected.end(), 12, c);
  expected.insert(expected.end(), 4, kOwn);
  EXPECT_EQ(expected, seen);
  EXPECT_EQ(second->color, Color::Black());
}

TEST_F(UITextTest, ACountedBlinkReplacesTheEndlessOneAndLeavesNothingBlinking) {
  UIText& t = Make(true);
  w.Steps(1);
  EXPECT_EQ(label->color, Color::White()) << "the endless blink starts on enable";
  t.BlinkText(1, 1, 0.3f);
  w.Steps(40);
  EXPECT_EQ(Colors(60), std::vector<Color>(60, kOwn));
  // An inactive text ignores the request and keeps its own blink state.
  UIText& idle = Make(true);
  w.Steps(1);
  idle.sceneObject().SetActive(false);
  idle.BlinkText(1, 1, 0.3f);
  idle.sceneObject().SetActive(true);
  w.Steps(1);
  const std::vector<Color> c = Colors(30);
  EXPECT_NE(std::find(c.begin(), c.end(), Color::Gray()), c.end()) << "the endless blink runs again";
  EXPECT_EQ(std::find(c.begin(), c.end(), kRed), c.end());
}

TEST_F(UITextTest, APopJumpsAndEasesBackToExactlyOne) {
  UIText& t = Make(false);
  w.Steps(1);
  Transform& r = t.transform();
  t.UpdateText(0, "3/5", true, Vec3(0.2f, 0.2f, 0), -1, 0.25f);
  EXPECT_NEAR(r.LocalScale().x, 0.8f, 0.02f) << "shrinks first";
  EXPECT_FLOAT_EQ(r.LocalScale().z, 1.0f);
  float last = r.LocalScale().x;
  for (int i = 0; i < 14; ++i) {
    w.Steps(1);
    EXPECT_GE(r.LocalScale().x, last);
    last = r.LocalScale().x;
  }
  EXPECT_FLOAT_EQ(last, 1.0f);

  // No length: nothing written, the text reset at once.
  r.SetLocalScale(Vec3(1.3f));
  label->color = kRed;
  t.ScaleText(Vec3(0.5f), 0);
  EXPECT_FLOAT_EQ(r.LocalScale().x, 1.3f);
  EXPECT_EQ(label->color, kOwn);
}

TEST_F(UITextTest, DrawSwitchesEveryTextAndABadIndexIsRefused) {
  UIText& t = Make(false);
  w.Steps(1);
  t.Draw(false, "gone");
  EXPECT_FALSE(label->enabled());
  EXPECT_FALSE(second->enabled());
  EXPECT_EQ(second->text, "gone");
  t.Draw(true, "back");
  EXPECT_TRUE(label->enabled());
  EXPECT_THROW(t.UpdateText(2, "x"), IndexOutOfRange);
}

}  // namespace
