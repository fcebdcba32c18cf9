// The touch button: its held state, the face that sinks and springs back in
// real time, its three events, and showing and hiding by scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WidgetWorld.hpp"
#include "game/ui/UIButton.hpp"

using namespace widgettest;

namespace {

class UIButtonTest : public ::testing::Test {
 protected:
  // A 300 x 150 button at the canvas centre whose face sinks by 12.
  UIButton& Make(bool hidden) {
    World::BuildScope build(w.world);
    RectTransform& root = w.Element("Button", {0, 0}, {300, 150});
    root.sceneObject().AddComponent<Image>().color = Color(0, 0, 0, 0);
    face = &w.Element("Face", {0, 20}, {300, 150}, &root.transform());
    face->sceneObject().AddComponent<Image>().raycastTarget = false;
    UIButton& b = root.sceneObject().AddComponent<UIButton>();
    b.hidden = hidden;
    b.buttonRect = *face;
    b.pressOffset = {0, -12};
    b.onPointerDown.AddListener([this] { journal.push_back("down f" + std::to_string(Time::FrameCount())); });
    b.onPointerUp.AddListener([this] { journal.push_back("up f" + std::to_string(Time::FrameCount())); });
    b.onPointerUpDelayed.AddListener([this] { journal.push_back("delayed f" + std::to_string(Time::FrameCount())); });
    return b;
  }

  WidgetWorld w;
  RectTransform* face = nullptr;
  std::vector<std::string> journal;
};

TEST_F(UIButtonTest, HeldFromPressToReleaseWhereverTheFingerGoes) {
  UIButton& b = Make(false);
  w.Steps(1);
  w.Press(w.centre);
  const int64_t pressed = Time::FrameCount();
  EXPECT_TRUE(b.IsPressed);
  EXPECT_EQ(face->AnchoredPosition(), Vec2(0, 8)) << "sunk at once";
  // Sliding off keeps it held, and the face stays down while held.
  w.Move({100, 100});
  w.Steps(10);
  EXPECT_TRUE(b.IsPressed);
  EXPECT_EQ(face->AnchoredPosition(), Vec2(0, 8));
  w.Release({100, 100});
  const int64_t released = Time::FrameCount();
  EXPECT_FALSE(b.IsPressed);
  w.Steps(12);
  const std::string d = std::to_string(pressed), u = std::to_string(released);
  // 0.1 s of real time after the release: six frames at 60 a second.
  EXPECT_EQ((std::vector<std::string>{"down f" + d, "up f" + u, "delayed f" + std::to_string(released + 6)}),
            journal);
}

TEST_F(UIButtonTest, WhilePausedTheFaceSpringsBackAndTheDelayedEventComesInRealTime) {
  UIButton& b = Make(false);
  w.Steps(1);
  Time::SetTimeScale(0.0001f);
  w.Press(w.centre);
  w.Release(w.centre);
  const int64_t released = Time::FrameCount();
  // A tenth of the remaining way each frame from the release on.
  w.Steps(1);
  EXPECT_NEAR(face->AnchoredPosition().y, 20 - 12 * (1 - 10.0f / 60) * (1 - 10.0f / 60), 0.01f);
  w.Steps(40);
  EXPECT_NEAR(face->AnchoredPosition().y, 20, 0.01f);
  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2], "delayed f" + std::to_string(released + 6));
  // The show animation, in game time, all but stands still meanwhile.
  b.Draw(false, 0.1f);
  w.Steps(60);
  EXPECT_GT(ScaleX(b.transform()), 0.9f) << "unpaused it is gone within five frames";
}

TEST_F(UIButtonTest, DisablingAHeldButtonLetsGoWithoutTheReleaseEvent) {
  UIButton& b = Make(false);
  w.Steps(1);
  w.Press(w.centre);
  b.Draw(false, 0.2f);  // a hide under way
  w.Steps(2);
  b.SetEnabled(false);
  EXPECT_FALSE(b.IsPressed);
  EXPECT_EQ(face->AnchoredPosition(), Vec2(0, 20));
  EXPECT_EQ(ScaleX(b.transform()), 0.0f) << "the resting end of the hide";
  w.Release(w.centre);
  w.Steps(10);
  EXPECT_EQ(journal.size(), 1u) << "only the press: " << journal.back();
}

TEST_F(UIButtonTest, AReleaseThatSwitchesTheScreenOffDropsTheDelayedEvent) {
  UIButton& b = Make(false);
  b.onPointerUp.AddListener([&b] { b.sceneObject().SetActive(false); });
  w.Steps(1);
  w.Press(w.centre);
  w.Release(w.centre);
  w.Steps(20);
  ASSERT_EQ(journal.size(), 2u);
  EXPECT_EQ(journal[1].rfind("up", 0), 0u);
}

// Frames after the call (the call's own step is frame 0) at which the
// scale first reaches each value.
std::vector<float> ScalesAfter(WidgetWorld& w, UIButton& b, int frames) {
  std::vector<float> s{ScaleX(b.transform())};
  for (int i = 0; i < frames; ++i) {
    w.Steps(1);
    s.push_back(ScaleX(b.transform()));
  }
  return s;
}

TEST_F(UIButtonTest, ShowsWithAnOvershootAndHidesToNothing) {
  UIButton& b = Make(true);
  w.Steps(1);
  EXPECT_EQ(ScaleX(b.transform()), 0.0f);
  EXPECT_FALSE(w.world.GetSystem<UISystem>().Raycast(w.centre)) << "a hidden button has no area";
  b.Draw(true, 0.2f);
  std::vector<float> s = ScalesAfter(w, b, 14);
  EXPECT_LT(s[5], 1.1f);
  EXPECT_FLOAT_EQ(s[6], 1.1f);
  EXPECT_GT(s[11], 1.0f);
  EXPECT_FLOAT_EQ(s[12], 1.0f);
  EXPECT_FLOAT_EQ(s[14], 1.0f);
  EXPECT_FALSE(b.hidden);

  b.Draw(false, 0.01f);
  s = ScalesAfter(w, b, 2);
  EXPECT_GT(s[0], 0.0f);
  EXPECT_EQ(s[1], 0.0f);
  EXPECT_TRUE(b.hidden);
}

TEST_F(UIButtonTest, AShowDuringAHideGrowsFromWhereItIsAndRepeatedCallsChangeNothing) {
  UIButton& b = Make(false);
  w.Steps(1);
  b.Draw(false, 0.3f);
  w.Steps(3);
  const float midway = ScaleX(b.transform());
  ASSERT_GT(midway, 0.0f);
  ASSERT_LT(midway, 1.0f);
  b.Draw(true, 0.3f);
  EXPECT_GT(ScaleX(b.transform()), midway) << "the first step runs in the call";
  // Callers repeat Draw every frame: a repeat must not restart the motion.
  std::vector<float> s;
  for (int i = 0; i < 30; ++i) {
    b.Draw(true, 0.3f);
    w.Steps(1);
    s.push_back(ScaleX(b.transform()));
  }
  EXPECT_FLOAT_EQ(*std::max_element(s.begin(), s.end()), 1.1f);
  EXPECT_FLOAT_EQ(s.back(), 1.0f);
}

}  // namespace
