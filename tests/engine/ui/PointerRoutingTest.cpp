// Which element a press lands on, and where drags, releases and clicks go.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/Text.hpp"

using namespace engine;
using namespace uitest;

namespace {

// Sends presses, moves and releases through the interface and compares the handler calls, in
// order, with an expected list. Recorders on the elements append "name.event" to this one journal,
// whichever element or pointer the event belongs to, so the order across elements is visible too.
// Because it outlives the single test, the fixture clears it before each test, and the
// table-driven test clears it for each case. Positions are screen points around the centre (960,
// 540).
std::vector<std::string> journal;

// Takes every pointer event the tests look at and keeps a copy of the latest data, so the fields
// can be checked after the call has returned.
struct Recorder : Component,
                  IPointerDownHandler,
                  IPointerUpHandler,
                  IPointerClickHandler,
                  IBeginDragHandler,
                  IDragHandler,
                  IEndDragHandler {
  PointerEventData last;
  void Note(const char* what, const PointerEventData& d) {
    journal.push_back(name() + "." + what);
    last = d;
  }
  void OnPointerDown(const PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(const PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(const PointerEventData& d) override { Note("click", d); }
  void OnBeginDrag(const PointerEventData& d) override { Note("begin", d); }
  void OnDrag(const PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(const PointerEventData& d) override { Note("end", d); }
};

// Sits between two recorders on one object to show whether an exception stops the delivery to the
// rest.
struct Thrower : Component, IPointerDownHandler {
  void OnPointerDown(const PointerEventData&) override { throw std::runtime_error("handler broke"); }
};

class PointerRouting : public ::testing::Test {
 protected:
  void SetUp() override { journal.clear(); }

  // A 100 x 100 image at `anchored` from the screen centre that records
  // the events it gets.
  Recorder& Button(const std::string& name, Vec2 anchored = {0, 0}, Transform* parent = nullptr) {
    Image& img = ui.ImageAt(name, anchored, {100, 100}, parent);
    return img.sceneObject().AddComponent<Recorder>();
  }

  UiWorld ui;
  const Vec2 centre{960, 540};
};

TEST_F(PointerRouting, PressGoesToTheTopMostElement) {
  Recorder& parent = Button("parent");
  // Shifted by 20 it still covers x from 930 to 1030, so the centre hits parent and child alike
  // and the order decides.
  Button("child", {20, 0}, &parent.transform());
  Button("earlier");
  Button("later");
  EXPECT_EQ("later", ui.ui().Raycast(centre).graphic->name());
  // The child is under "earlier" and "later", which come after its parent.
  ui.world.Destroy(*ui.world.FindByName("earlier"));
  ui.world.Destroy(*ui.world.FindByName("later"));
  ui.world.Step();
  EXPECT_EQ("child", ui.ui().Raycast(centre).graphic->name());

  // A canvas sorted higher is on top whatever the creation order.
  SceneObject& upper = ui.world.CreateObject("upper canvas");
  upper.AddComponent<Canvas>().sortingOrder = 1;
  Button("on upper", {0, 0}, &upper.transform());
  // Created last, so creation order alone would put it in front; its lower sortingOrder must keep
  // it behind.
  SceneObject& lower = ui.world.CreateObject("lower canvas");
  lower.AddComponent<Canvas>().sortingOrder = -1;
  Button("on lower", {0, 0}, &lower.transform());

  ui.Press(centre);
  ui.Release(centre);
  EXPECT_EQ((std::vector<std::string>{"on upper.down", "on upper.up", "on upper.click"}), journal);
}

// A change made to an element lying over another, and the one journal entry that a press on both
// should leave.
struct CoverCase {
  const char* name;
  std::function<void(SceneObject& cover)> setup;
  const char* expected;  // who takes the press; "" for nobody
};

TEST(PointerCover, WhatAnElementInFrontLetsThrough) {
  const CoverCase cases[] = {
      {"plain cover takes it", [](SceneObject&) {}, "cover.down"},
      {"not a raycast target", [](SceneObject& c) { c.GetComponent<Image>()->raycastTarget = false; }, "base.down"},
      {"image disabled", [](SceneObject& c) { c.GetComponent<Image>()->SetEnabled(false); }, "base.down"},
      {"object inactive", [](SceneObject& c) { c.SetActive(false); }, "base.down"},
      {"scaled to nothing", [](SceneObject& c) { c.transform().SetLocalScale({0, 0, 0}); }, "base.down"},
      {"group lets rays through",
       [](SceneObject& c) { c.AddComponent<CanvasGroup>().blocksRaycasts = false; }, "base.down"},
      {"group above lets rays through",
       [](SceneObject& c) { c.transform().Parent()->sceneObject().AddComponent<CanvasGroup>().blocksRaycasts = false; },
       "base.down"},
      {"group not interactable swallows it",
       [](SceneObject& c) { c.AddComponent<CanvasGroup>().interactable = false; }, ""},
      {"inner group ignores the outer one",
       [](SceneObject& c) {
         // The outer group alone would let the press through to base. By ignoring its parents the
         // inner group drops that setting, and the cover blocks again.
         c.transform().Parent()->sceneObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
         c.AddComponent<CanvasGroup>().ignoreParentGroups = true;
       },
       "cover.down"},
      {"invisible cover still takes it", [](SceneObject& c) { c.AddComponent<CanvasGroup>().alpha = 0; }, "cover.down"},
      {"a text takes it too",
       [](SceneObject& c) {
         // With the image out of the way, the text is the one graphic left on the cover that can
         // be hit; the recorder on the same object then gets the press.
         c.GetComponent<Image>()->raycastTarget = false;
         c.AddComponent<Text>().text = "label";
       },
       "cover.down"},
  };
  for (const CoverCase& k : cases) {
    // This test has no fixture, so the previous case's entry has to be cleared by hand.
    journal.clear();
    UiWorld ui;
    ui.ImageAt("base", {0, 0}, {100, 100}).sceneObject().AddComponent<Recorder>();
    // The holder gives the cover a parent on which a case can put an outer group. It comes after
    // base, so the cover is in front.
    RectTransform& holder = ui.Element("holder", {0, 0}, {100, 100});
    SceneObject& cover = ui.ImageAt("cover", {0, 0}, {100, 100}, &holder.transform()).sceneObject();
    cover.AddComponent<Recorder>();
    k.setup(cover);
    ui.Press({960, 540});
    std::vector<std::string> expected;
    // An empty name must give an empty list, not a list with one empty string. That is how the
    // case of the non-interactable group shows that the press reaches neither cover nor base.
    if (*k.expected) expected.push_back(k.expected);
    EXPECT_EQ(expected, journal) << k.name;
  }
}

TEST_F(PointerRouting, HandlersAreFoundOnTheNearestParent) {
  Recorder& panel = Button("panel");
  // The panel can no longer be hit itself, so the press has to arrive by way of the icon, which
  // has no handler and passes it up to its parent.
  panel.GetComponent<Image>()->raycastTarget = false;
  ui.ImageAt("icon", {0, 0}, {40, 40}, &panel.transform());
  ui.Press(centre);
  ASSERT_EQ(std::vector<std::string>{"panel.down"}, journal);
  // The data keeps the two roles apart: pointerPress is the object whose handler took the press,
  // pointerCurrent the element actually under the pointer.
  EXPECT_EQ(&panel.sceneObject(), panel.last.pointerPress);
  EXPECT_EQ("icon", panel.last.pointerCurrent->Name());
  EXPECT_EQ(&panel.sceneObject(), ui.ui().PressTarget(0));
}

TEST_F(PointerRouting, DragAndReleaseGoToThePressTargetWherever) {
  Recorder& pad = Button("pad");
  Button("elsewhere", {500, 0});

  ui.Press(centre);
  ui.Move(centre + Vec2(30, 0));
  // The pad covers x from 910 to 1010, so this point is well outside it and on "elsewhere", which
  // still gets no event.
  ui.Move(centre + Vec2(500, 0));  // over another element
  ui.Release(centre + Vec2(520, 10));
  // The first move yields both begin and drag, the second just a drag. There is no click, since
  // the release is not over the pad, and the end of the drag follows the release.
  EXPECT_EQ((std::vector<std::string>{"pad.down", "pad.begin", "pad.drag", "pad.drag", "pad.up", "pad.end"}), journal);
  EXPECT_EQ(centre, pad.last.pressPosition);
  EXPECT_EQ(centre + Vec2(520, 10), pad.last.position);
  // Measured from the last move, not from the press: (520, 10) - (500, 0) = (20, 10).
  EXPECT_EQ(Vec2(20, 10), pad.last.delta);
  EXPECT_EQ(nullptr, pad.last.pressEventCamera);
  EXPECT_EQ(nullptr, ui.ui().PressTarget(0));

  // Released over the press target: a click follows the release.
  journal.clear();
  ui.Press(centre);
  // Ten units away in each direction but still on the pad, and no Move came between, so no drag
  // starts and the click is kept.
  ui.Release(centre + Vec2(10, 10));
  EXPECT_EQ((std::vector<std::string>{"pad.down", "pad.up", "pad.click"}), journal);
}

TEST_F(PointerRouting, DisabledOrHiddenTargetsGetNothingMore) {
  Recorder& button = Button("button");
  ui.Press(centre);
  // Disabling the handler in mid-press silences it at once: neither the move nor the release is
  // reported, though the pointer is still over the button.
  button.SetEnabled(false);
  ui.Move(centre + Vec2(5, 5));
  ui.Release(centre);
  EXPECT_EQ(std::vector<std::string>{"button.down"}, journal);

  // The press ended all the same: a new one starts afresh.
  button.SetEnabled(true);
  ui.Press(centre);
  // Hiding the whole object has the same effect as disabling its handler. The journal was not
  // cleared, so the two entries below are the two presses.
  button.sceneObject().SetActive(false);
  ui.Release(centre);
  EXPECT_EQ((std::vector<std::string>{"button.down", "button.down"}), journal);
}

TEST_F(PointerRouting, EachPointerIsFollowedOnItsOwn) {
  Button("left", {-300, 0});
  Button("right", {300, 0});
  ui.Press(centre + Vec2(-300, 0), 0);
  ui.Press(centre + Vec2(300, 0), 1);
  // Pointer 1 leaves its button and drags while pointer 0 stays down. The drag belongs to "right"
  // alone, and its release over empty space brings no click.
  ui.Move(centre, 1);
  ui.Release(centre, 1);
  // The other pointer's drag has not touched this press: it never moved, so it still ends in a
  // click.
  ui.Release(centre + Vec2(-300, 0), 0);
  EXPECT_EQ((std::vector<std::string>{"left.down", "right.down", "right.begin", "right.drag", "right.up", "right.end",
                                      "left.up", "left.click"}),
            journal);
}

TEST_F(PointerRouting, AFailingHandlerEndsOnlyItsOwnCall) {
  Recorder& button = Button("button");
  // Handlers run in the order the components were added: recorder, thrower, recorder. Both
  // recorders use the object's name, so two equal entries prove that the one after the exception
  // was reached.
  button.sceneObject().AddComponent<Thrower>();
  Recorder& second = button.sceneObject().AddComponent<Recorder>();
  (void)second;
  // Drops earlier messages, so the error found below must come from this press.
  Log::Clear();
  ui.Press(centre);
  EXPECT_EQ((std::vector<std::string>{"button.down", "button.down"}), journal);
  EXPECT_TRUE(Log::Contains("handler broke", LogLevel::Error));
}

TEST_F(PointerRouting, DragsBeginPastTheThreshold) {
  Button("pad");
  ui.ui().dragThreshold = 10;
  ui.Press(centre);
  // Six units from the press point is short of the threshold of 10, so nothing is sent yet.
  ui.Move(centre + Vec2(6, 0));
  EXPECT_EQ(std::vector<std::string>{"pad.down"}, journal);
  // Now the distance from the press point is sqrt(36 + 81), about 10.8. Neither axis reaches 10 by
  // itself, nor does this move of 9, so the straight distance from the press is what counts.
  ui.Move(centre + Vec2(6, 9));
  EXPECT_EQ((std::vector<std::string>{"pad.down", "pad.begin", "pad.drag"}), journal);
}

}  // namespace
