// The update check against manifests on disk, and the rating panel's
// answer kept in the stored settings.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/screens/ServiceContent.hpp"
#include "game/services/InAppReview.hpp"
#include "game/services/InAppUpdate.hpp"
#include "game/services/PromptPanels.hpp"
#include "game/ui/UIButton.hpp"
#include "support/TempDir.hpp"

namespace {

// The settings are installed before the panels are built and removed before the members are
// destroyed. The world is declared after the settings store and so goes before it.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Settings::Install(&settings);
    // The log is shared by the whole program; lines from an earlier test would upset the counts
    // made here.
    engine::Log::Clear();
    // Stays open to the end of SetUp, so the canvas and the panels hanging under it are built as
    // one.
    engine::World::BuildScope build(world);
    auto& canvas = world.CreateObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    panels = BuildPromptPanels(world, canvas.transform());
  }
  void TearDown() override { engine::Settings::Install(nullptr); }

  TempDir dir;
  engine::SettingsStore settings{dir.Path()};
  engine::World world{engine::WorldOptions{1.0 / 60}};
  PromptPanels panels;
};

}  // namespace

TEST_F(ServicesTest, TheUpdateCheckComparesTheManifestWithTheProgram) {
  struct Case {
    const char* name;
    const char* manifest;  // null: no file at the path
    const char* logged;    // the one line the check leaves
    bool panel;
  } cases[] = {
      {"newer", R"({"version": "1.10.0", "where": "https://example.org/get"})", "UPDATE_AVAILABLE", true},
      {"equal", R"({"version": "1.9", "where": "x"})", "No Update Available", false},
      {"older", R"({"version": "1.8.99", "where": "x"})", "No Update Available", false},
      {"missing", nullptr, "not found", false},
      {"not json", "{\"version\": ", "not valid JSON", false},
      {"bad version", R"({"version": "1.x", "where": "x"})", "is not dotted whole numbers", false},
      {"no where", R"({"version": "2.0"})", "\"where\" must tell", false},
  };
  // The program counts as 1.9.0 throughout. 1.10.0 is newer because 10 is more than 9 as a number,
  // though not as text, and 1.9 is equal because a part left out counts as 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::Clear();
    const std::string path = dir / (std::string(c.name) + ".json");
    // Each case has a path of its own, so the "missing" case cannot find a manifest written by
    // another.
    if (c.manifest) std::ofstream(path) << c.manifest;
    settings.SetString(AppUpdateManager::kManifestKey, path);
    InAppUpdate* check = nullptr;
    {
      engine::World::BuildScope build(world);
      check = &world.CreateObject("Update").AddComponent<InAppUpdate>();
      // Set before the first frame, so that the check already compares against 1.9.0 when it runs.
      check->appUpdateManager = std::make_unique<AppUpdateManager>("1.9.0");
    }
    world.RunFrames(3);
    int lines = 0;
    // Adds 1 for each entry at Info or above. A check that logged its result and a warning besides
    // would give 2 and fail.
    for (const auto& e : engine::Log::Entries()) lines += e.level >= engine::LogLevel::Info;
    EXPECT_EQ(lines, 1);
    EXPECT_TRUE(engine::Log::Contains(c.logged, engine::LogLevel::Info));
    EXPECT_EQ(panels.update->IsShowing(), c.panel);
    if (c.panel) {
      EXPECT_NE(panels.update->body->text.find("https://example.org/get"), std::string::npos);
      // The cases share one panel; left open, it would seem to be showing for the "equal" case
      // that follows.
      panels.update->Dismiss();
    }
    // Removed before the next round, so that one checker at a time reads the manifest and writes
    // to the log.
    world.Destroy(check->sceneObject());
    world.Step();
  }
}

// A realistic manifest (a long release address, a paragraph of notes) and
// a runaway one: the text stays inside its box, above the OK button, at a
// legible size; what fits is shown whole, what cannot is cut with an
// ellipsis.
TEST_F(ServicesTest, TheUpdatePanelKeepsItsTextInsideItsBox) {
  const std::string address =
      "https://downloads.example.org/maze-escape/release/2.4.1/maze-escape-2.4.1-linux-x86_64-gl.tar.xz";
  // Fixes the length, so that a later edit of the text cannot quietly make the case easier to fit.
  // The notes are held the same way.
  ASSERT_EQ(address.size(), 96u);
  const std::string notes =
      "The candy lock no longer keeps the exit shut when you walk away while the last pair turns. Grown mazes too "
      "small for their cabinets are refused when the level loads. The close button of the advertisement works when "
      "paused. The update panel keeps its words in its frame, however long it runs";
  ASSERT_EQ(notes.size(), 290u);
  struct Case {
    const char* name;
    std::string where, notes;
    // Whether the text has to appear complete; if not, it has to end in an ellipsis.
    bool whole;
  } cases[] = {
      {"realistic", address, notes, true},
      {"runaway notes", address, std::string(6000, 'x') + " " + notes, false},
      {"one endless word", std::string(3000, 'w'), "", false},
  };
  UpdatePanel& panel = *panels.update;
  // A reference to the live text: its contents and font size change with each ShowUpdate, while
  // the box measured below is taken once for all cases.
  const engine::Text& body = *panel.body;
  const auto box = engine::RectTransform::Of(body.sceneObject()).rect();
  const auto bodyCorners = engine::RectTransform::Of(body.sceneObject()).WorldCorners();
  const auto okCorners = engine::RectTransform::Of(panel.ok->sceneObject()).WorldCorners();
  // Corner 0 lies on the lower edge and corner 1 on the upper, with y growing upwards, so the
  // bottom of the text has to stay above the top of the button.
  EXPECT_GT(bodyCorners[0].y, okCorners[1].y) << "the text box reaches the OK button";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppUpdateInfo info;
    info.availableVersion = "2.4.1";
    info.where = c.where;
    info.notes = c.notes;
    panel.ShowUpdate(info, "1.9.0", [] {});
    const engine::TextLayout layout = body.Layout();
    // The small allowance absorbs rounding in the sums of line heights and widths.
    EXPECT_LE(layout.height, box.height + 0.01f);
    // Width needs its own check: a word of 3000 letters has no space to break at and would run out
    // sideways while the height still fitted.
    for (float w : layout.lineWidths) EXPECT_LE(w, box.width + 0.01f);
    EXPECT_GE(body.fontSize, panel.smallestBodySize);
    EXPECT_LE(body.fontSize, panel.bodySize);
    // Lines broken inside the address join without a space; between words,
    // with one.
    std::string joined, spaced;
    // An address split as "maze-" and "escape" is whole again in joined, while "last" and "pair"
    // on two lines become "last pair" in spaced.
    for (char ch : body.text) {
      if (ch != '\n') joined += ch;
      spaced += ch == '\n' ? ' ' : ch;
    }
    // The ellipsis takes three bytes in UTF-8, hence the comparison of the last three; the size
    // test keeps the start position from wrapping below zero.
    const bool cut = body.text.size() >= 3 && body.text.compare(body.text.size() - 3, 3, "\u2026") == 0;
    EXPECT_EQ(cut, !c.whole) << body.text;
    if (c.whole) {
      EXPECT_NE(joined.find(c.where), std::string::npos);
      // The last 40 characters are enough, since the end of the notes is what a cut would take
      // away.
      EXPECT_NE(spaced.find(c.notes.substr(c.notes.size() - 40)), std::string::npos) << body.text;
    } else {
      // Text may be cut only after the font has been brought down to its smallest size.
      EXPECT_EQ(body.fontSize, panel.smallestBodySize);
    }
    panel.Dismiss();
  }
}

TEST_F(ServicesTest, NoManifestSetChecksQuietly) {
  {
    engine::World::BuildScope build(world);
    world.CreateObject("Update").AddComponent<InAppUpdate>();
  }
  world.RunFrames(3);
  // Having no manifest set is an ordinary state and leaves no line, unlike a path that is set but
  // leads to no file.
  EXPECT_EQ(engine::Log::Count(engine::LogLevel::Info) + engine::Log::Count(engine::LogLevel::Warning), 0u);
}

TEST_F(ServicesTest, VersionsCompareByTheirNumbers) {
  std::vector<long> a, b;
  ASSERT_TRUE(AppUpdateManager::ParseVersion("1.10", a));
  ASSERT_TRUE(AppUpdateManager::ParseVersion("1.9.7", b));
  // Decided at the second part, 10 against 9, although the other version has more parts.
  EXPECT_GT(AppUpdateManager::CompareVersions(a, b), 0);
  ASSERT_TRUE(AppUpdateManager::ParseVersion("1.9.7.0", a));
  // The missing fourth part counts as 0. The vector still held 1.10 before this parse, so an equal
  // result also shows that parsing replaces what was there and does not add to it.
  EXPECT_EQ(AppUpdateManager::CompareVersions(a, b), 0);
  // Refused are an empty text, an empty part at the end, the start or the middle, a letter, a
  // sign, and a fifth part; four parts were accepted above.
  for (const char* bad : {"", "1.", ".1", "1..2", "v1", "1.2.3.4.5", "-1"}) {
    EXPECT_FALSE(AppUpdateManager::ParseVersion(bad, a)) << bad;
  }
}

TEST_F(ServicesTest, TheRatingPanelKeepsTheAnswer) {
  InAppReview* review = nullptr;
  {
    engine::World::BuildScope build(world);
    review = &world.CreateObject("Review").AddComponent<InAppReview>();
  }
  world.Step();
  review->DrawReviewDialogue();
  ASSERT_TRUE(panels.rating->IsAsking());
  EXPECT_TRUE(panels.rating->panel->ActiveSelf());
  // The stars are indexed from 0, so index 3 is the fourth and the stored answer is 4.
  panels.rating->stars[3]->OnPointerUp({});
  // About 1.7 seconds at 60 frames each, long enough for the thanks to end and the panel to close.
  world.RunFrames(100);
  EXPECT_FALSE(panels.rating->panel->ActiveSelf());
  // The fallback of -1 tells an answer never stored apart from "Not now", which is stored as 0.
  EXPECT_EQ(settings.GetInt(ReviewManager::kStarsKey, -1), 4);

  // Asked again: "Not now" is kept as 0.
  review->DrawReviewDialogue();
  panels.rating->notNow->OnPointerUp({});
  EXPECT_FALSE(panels.rating->IsAsking());
  EXPECT_EQ(settings.GetInt(ReviewManager::kStarsKey, -1), 0);

  // The routine asks the same way and waits for the answer.
  review->StartRoutine(review->Review());
  world.Step();
  // Filled while the routine waits for the answer and empty again once it has finished, so it
  // shows on which side of the wait the routine is.
  ASSERT_TRUE(review->reviewInfo.has_value());
  panels.rating->Answer(5);
  world.RunFrames(100);
  EXPECT_FALSE(review->reviewInfo.has_value());
  EXPECT_EQ(settings.GetInt(ReviewManager::kStarsKey, -1), 5);
}

// The stars light up to the one under the resting mouse or the finger held
// down, before anything is given; the finger's star is the one under it when
// it lifts; then a thank-you for that many stars, with nothing left to
// decline, before the panel goes.
TEST_F(ServicesTest, TheStarsLightUnderThePointerAndTheThanksNamesTheStars) {
  auto& input = world.GetSystem<engine::InputSystem>();
  // Given before the pointer is used, as the positions below are worked out from where the stars
  // lie on the screen.
  input.SetScreenSize({1920, 1080});
  InAppReview* review = nullptr;
  {
    engine::World::BuildScope build(world);
    review = &world.CreateObject("Review").AddComponent<InAppReview>();
  }
  world.Step();
  review->DrawReviewDialogue();
  RatingPanel& rating = *panels.rating;
  // Takes the star's number from 1, as the player counts, and returns the midpoint between two
  // opposite corners.
  auto centre = [&](int star) {
    const auto c = engine::RectTransform::Of(rating.stars[static_cast<std::size_t>(star - 1)]->sceneObject()).WorldCorners();
    return engine::Vec2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
  };
  world.Step();
  EXPECT_EQ(rating.Lit(), 0);

  input.SetHoverPosition(centre(3));
  world.Step();
  EXPECT_EQ(rating.Lit(), 3) << "under the mouse";
  input.SetHoverPosition(engine::Vec2(5, 5));
  world.Step();
  EXPECT_EQ(rating.Lit(), 0) << "off the stars: the choice so far";
  // Takes the mouse away altogether, so the lights that follow come from the finger alone.
  input.SetHoverPosition(std::nullopt);

  input.QueuePress(centre(2));
  world.Step();
  EXPECT_EQ(rating.Lit(), 2) << "under the finger, before the tap";
  EXPECT_TRUE(rating.IsAsking());
  // Pressed on star 2 and dragged to star 4 without lifting: the lights follow, and the answer is
  // 4 because that is where the finger lifts.
  input.QueueMove(centre(4));
  world.Step();
  EXPECT_EQ(rating.Lit(), 4);
  input.QueueRelease(centre(4));
  world.Step();
  EXPECT_EQ(rating.caption->text, "Thank you for the 4 stars!");
  EXPECT_FALSE(rating.notNow->sceneObject().ActiveSelf());
  EXPECT_EQ(rating.Lit(), 4);
  // Still open after 60 frames and gone after 120, which puts the length of the thanks between one
  // and two seconds.
  world.RunFrames(60);
  EXPECT_TRUE(rating.panel->ActiveSelf()) << "the thanks stays a moment";
  world.RunFrames(60);
  EXPECT_FALSE(rating.panel->ActiveSelf());
  EXPECT_EQ(settings.GetInt(ReviewManager::kStarsKey, -1), 4);

  // Asked again, one star by the keys: said in the singular, and "Not now"
  // is back.
  review->DrawReviewDialogue();
  // The thanks hid this button, so asking again has to bring it back.
  EXPECT_TRUE(rating.notNow->sceneObject().ActiveSelf());
  // Press and release each get a step, so the three Lefts are taken as three separate presses and
  // not as one key held down.
  for (engine::Key k : {engine::Key::Left, engine::Key::Left, engine::Key::Left, engine::Key::Enter}) {
    input.QueueKey(k, true);
    world.Step();
    input.QueueKey(k, false);
    world.Step();
  }
  EXPECT_EQ(rating.caption->text, "Thank you for the 1 star!");
}
