// The fill bar's range and the element that follows another.
#include <gtest/gtest.h>

#include "WidgetWorld.hpp"
#include "game/ui/UIBar.hpp"
#include "game/ui/UIPositionLink.hpp"

using namespace widgettest;

// Checks two small widgets: a bar that limits its progress to 0 to 1 before it becomes the image's
// fill amount, and a link that puts its own rect at the target's position plus an offset. The bar
// answers within the call, the link when the world steps.
TEST(UIBarTest, TheFillStaysWithinEmptyAndFull) {
  WidgetWorld w;
  Image& fill = w.Element("Fill").sceneObject().AddComponent<Image>();
  fill.type = Image::Type::Filled;
  UIBar& bar = fill.sceneObject().AddComponent<UIBar>();
  bar.image = fill;
  const struct {
    float value, shown;
  } cases[] = {{0.3f, 0.3f}, {1.5f, 1}, {-0.2f, 0}, {1, 1}, {0, 0}};
  for (auto c : cases) {
    bar.SetProgress(c.value);
    EXPECT_FLOAT_EQ(fill.FillAmount(), c.shown) << c.value;
  }
}

TEST(UIPositionLinkTest, FollowsWithItsOffsetWhileTheTargetIsActive) {
  WidgetWorld w;
  RectTransform& target = w.Element("Target", {100, 50});
  RectTransform& label = w.Element("Label", {-300, -300});
  UIPositionLink& link = label.sceneObject().AddComponent<UIPositionLink>();
  link.rect = label;
  link.target = target;
  link.offset = {0, 80, 0};
  w.Steps(1);
  EXPECT_EQ(label.transform().Position(), target.transform().Position() + Vec3(0, 80, 0));
  target.SetAnchoredPosition({400, 0});
  // The target is moved and switched off with no step in between, so the link has had no chance to
  // follow. The label must stay put instead of jumping to the new place.
  target.sceneObject().SetActive(false);
  const Vec3 before = label.transform().Position();
  w.Steps(1);
  EXPECT_EQ(label.transform().Position(), before);
}
