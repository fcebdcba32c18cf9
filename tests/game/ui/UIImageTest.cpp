// The pop-up panel: its show and hide with their events and sound, the
// content an item fills it with, and the picture given back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetWorld.hpp"
#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/render/Sprite.hpp"
#include "game/ui/UIImage.hpp"

using namespace widgettest;

namespace {

// What the panel reads of an item, as the candies carry it.
struct Item {
  std::shared_ptr<Sprite> icon;
  std::string description;
};

// Each test calls Make once to build the panel; the pointers below stay null until then and refer
// to components in w's world.
class UIImageTest : public ::testing::Test {
 protected:
  UIImage& Make(bool hidden) {
    // The scope stays open until Make returns, so hidden and the references are all set inside it.
    // The first test relies on this: it expects scale 0 straight after Make, before any step.
    World::BuildScope build(w.world);
    RectTransform& panel = w.Element("Pop-up", {0, 0}, {600, 400});
    panel.sceneObject().AddComponent<Image>();
    picture = &w.Element("Icon", {0, 60}, {160, 160}, &panel.transform()).sceneObject().AddComponent<Image>();
    caption = &w.TextAt("Caption", Color::White(), &panel.transform());
    sound = &panel.sceneObject().AddComponent<AudioSource>();
    sound->clip = AudioClip::FromSamples("pop", std::vector<float>(22050, 0.1f), 22050);
    UIImage& p = panel.sceneObject().AddComponent<UIImage>();
    p.hidden = hidden;
    p.rect = panel;
    p.icon = *picture;
    p.description = *caption;
    p.source = *sound;
    p.OnDrawStart.AddListener([this] { journal.push_back("start"); });
    // Writes down the scale at the moment the event fires, which shows where in the motion it
    // comes. std::to_string gives six decimals, so 1.1 reads "1.100000".
    p.OnDrawEnd.AddListener([this, &p] { journal.push_back("end at " + std::to_string(ScaleX(p.transform()))); });
    return p;
  }

  WidgetWorld w;
  Image* picture = nullptr;
  Text* caption = nullptr;
  AudioSource* sound = nullptr;
  std::vector<std::string> journal;
};

TEST_F(UIImageTest, ShowPlaysOnceAndTellsStartAndArrivalThenHides) {
  UIImage& p = Make(true);
  EXPECT_EQ(ScaleX(p.transform()), 0.0f) << "hidden from creation";
  w.Steps(1);
  p.Draw(true, 0.25f);
  EXPECT_TRUE(sound->isPlaying());
  // Silenced by hand, so that if the clip is heard after the next Draw, that call must have
  // started it.
  sound->Stop();
  p.Draw(true, 0.25f);
  EXPECT_FALSE(sound->isPlaying()) << "a second show in a row plays nothing";
  // 30 frames are 0.5 s, twice the 0.25 s show, so the panel has settled back to 1.
  w.Steps(30);
  EXPECT_FLOAT_EQ(ScaleX(p.transform()), 1.0f);
  p.Draw(false, 0.1f);
  w.Steps(10);
  EXPECT_EQ(ScaleX(p.transform()), 0.0f);
  // A show's end event comes at the 1.1 peak of the overshoot, not at the final rest at 1. A
  // hide's comes at 0.
  EXPECT_EQ((std::vector<std::string>{"start", "end at 1.100000", "start", "end at 0.000000"}), journal);
  EXPECT_FALSE(sound->isPlaying()) << "hiding plays nothing";
}

TEST_F(UIImageTest, AnInactivePanelIgnoresDrawAndLaterWorksFromItsState) {
  UIImage& p = Make(true);
  w.Steps(1);
  p.sceneObject().SetActive(false);
  const Item candy{Sprite::Named("circle"), "A red candy"};
  p.Draw(true, 0.25f, &candy);
  // The inactive call is dropped whole: neither the state nor the content changes, and nothing is
  // kept for later.
  EXPECT_TRUE(p.hidden);
  EXPECT_EQ(picture->sprite, nullptr);
  EXPECT_EQ(caption->text, "");
  p.sceneObject().SetActive(true);
  p.Draw(true, 0.25f, &candy);
  EXPECT_FALSE(p.hidden);
  EXPECT_EQ(picture->sprite, candy.icon);
  EXPECT_EQ(caption->text, "A red candy");
  // The content is taken even when the panel is already shown.
  const Item other{Sprite::Named("glow"), "A green candy"};
  p.Draw(true, 0.25f, &other);
  EXPECT_EQ(caption->text, "A green candy");
  // No step has run since the show, so its start is the only entry and its end is still to come.
  EXPECT_EQ(journal.size(), 1u) << "no second show";
}

TEST_F(UIImageTest, ThePictureLentToAFlightComesBack) {
  UIImage& p = Make(false);
  w.Steps(1);
  Transform& inventory = w.Element("Inventory", {700, 400}, {100, 100}).transform();
  Transform& icon = picture->transform();
  icon.SetParent(&inventory, true);
  icon.SetLocalScale(Vec3(0.5f));
  icon.SetLocalEulerAngles({0, 0, 30});
  p.ResetContent();
  EXPECT_EQ(icon.Parent(), &p.transform());
  // Make put the picture at (0, 60), but a reset centres it in the panel instead of restoring that
  // offset.
  EXPECT_EQ(picture->rectTransform()->AnchoredPosition(), Vec2(0, 0));
  EXPECT_EQ(icon.LocalScale(), Vec3(1.0f));
  EXPECT_NEAR(icon.LocalEulerAngles().z, 0.0f, 1e-4f);

  // Reset on disable: the picture home again and the panel shrunk.
  p.resetOnDisable = true;
  icon.SetParent(&inventory, true);
  p.SetEnabled(false);
  EXPECT_EQ(icon.Parent(), &p.transform());
  // Checked without a step: the reset happens inside SetEnabled. The scale is now 0 while hidden
  // stays false, so the two can disagree on a disabled panel.
  EXPECT_EQ(ScaleX(p.transform()), 0.0f);
  EXPECT_FALSE(p.hidden) << "the state is the caller's";
}

}  // namespace
