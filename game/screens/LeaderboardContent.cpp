/*
 * Builds the leaderboard's interface: the service, a panel with ten rows and one more for the
 * player's own best, and the buttons that work it. The panel is handed back inactive. It is
 * reached later through the callback given to GamesService, which calls Show with a board's id,
 * while the Close and Watch buttons call Close and WatchBest on the same component. On the level's
 * path an opening sound is also put on the end-game screen.
 */
#include "game/screens/LeaderboardContent.hpp"

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/audio/EnableSFX.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/screens/UiKit.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardPanel.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/UIButton.hpp"

LeaderboardPanel& BuildLeaderboard(engine::World& w, engine::Transform& canvas, engine::SceneObject& endGameScreen) {
  LeaderboardPanel& view = BuildLeaderboardPanel(w, canvas);
  // The end-game screen opens with a sting.
  SFX& sting = endGameScreen.AddComponent<EnableSFX>().soundEffect;
  sting.clip = {sounds::EscapeSting()};
  sting.volume = 0.7f;
  return view;
}

LeaderboardPanel& BuildLeaderboardPanel(engine::World& w, engine::Transform& canvas) {
  using uikit::Label;
  using uikit::Picture;
  using uikit::Rect;
  w.CreateObject("Leaderboard Service").AddComponent<LeaderboardService>();
  // Opaque, over the whole end-game screen and its button.
  engine::RectTransform& panel = Rect(w, "Leaderboard", canvas, {0.5f, 0.5f}, {0, 0}, {960, 940});
  // Past the panel's edges to the screen's: dims what lies beneath and takes
  // its touches, since the menu's buttons beside the panel still answered.
  Picture(Rect(w, "Shade", panel.transform(), {0.5f, 0.5f}, {0, 0}, {8000, 8000}), engine::Color(0, 0, 0, 0.6f),
          nullptr, true);
  // The edge fills the panel and the fill is 8 units smaller each way, so a 4 unit border of the
  // edge's colour shows round it.
  Picture(uikit::Stretch(w, "Edge", panel.transform()), uikit::kEdge, nullptr, true);
  Picture(uikit::Stretch(w, "Fill", panel.transform()), engine::Color(0.06f, 0.05f, 0.055f, 1))
      .rectTransform()
      ->SetSizeDelta({-8, -8});
  engine::Text& title = Label(Rect(w, "Title", panel.transform(), {0.5f, 1}, {0, -80}, {900, 100}), "Best escape times",
                              60, uikit::kInk, true);
  Picture(Rect(w, "Rule", panel.transform(), {0.5f, 1}, {0, -135}, {560, 6}), uikit::kBlood);

  // The component sits on the panel's own object, so switching that object off at the end covers
  // the view and everything built under it.
  LeaderboardPanel& view = panel.sceneObject().AddComponent<LeaderboardPanel>();
  view.rowColor = uikit::kInk;
  view.title = title;
  // Rank right-aligned, then the time and the name.
  auto row = [&](const char* name, float y) {
    auto& line = Rect(w, name, panel.transform(), {0.5f, 1}, {0, y}, {760, 52});
    auto column = [&](float x, float width, engine::TextAnchor align) {
      // x is the column's left edge but a cell is placed by its centre, hence the half width. The
      // name column starts at 300 and is 460 wide: its centre is 530 and it ends at 760, the
      // line's full width.
      auto& cell = Rect(w, "Cell", line.transform(), {0, 0.5f}, {x + width / 2, 0}, {width, 52});
      return engine::Ref<engine::Text>(Label(cell, "", 38, uikit::kInk, false, align));
    };
    return LeaderboardPanel::Row{column(0, 90, engine::TextAnchor::MiddleRight),
                                 column(130, 140, engine::TextAnchor::MiddleLeft),
                                 column(300, 460, engine::TextAnchor::MiddleLeft)};
  };
  // Rows go down from the panel's top in steps of 52, from -180 to -648.
  for (int i = 0; i < 10; ++i) view.rows.push_back(row("Row", -180.0f - 52.0f * static_cast<float>(i)));
  // Ten and a half steps down, at -726, which leaves half a row of space under the tenth row.
  view.ownBest = row("Own Best", -180.0f - 52.0f * 10.5f);
  // Shares the list's space, between the third row at -284 and the fourth at -336, so it suits a
  // list whose rows are blank.
  view.empty = Label(Rect(w, "Empty", panel.transform(), {0.5f, 1}, {0, -300}, {760, 60}), "", 40, uikit::kDimInk);
  // Where the times come from, under the list.
  view.source = Label(Rect(w, "Source", panel.transform(), {0.5f, 0}, {0, 150}, {900, 34}), "", 26, uikit::kDimInk);

  uikit::ButtonLook look;
  look.fontSize = 44;
  engine::Ref<LeaderboardPanel> viewRef(view);
  uikit::Button(w, "Close Button", panel.transform(), {0.5f, 0}, {0, 75}, {300, 90}, "Close", look, false)
      .onPointerUp.AddListener([viewRef] { viewRef->Close(); });
  uikit::ButtonLook small = look;
  small.fontSize = 32;
  UIButton& watch = uikit::Button(w, "Watch Button", panel.transform(), {0.5f, 0}, {330, 75}, {280, 90},
                                  "Watch the best", small, false);
  watch.onPointerUp.AddListener([viewRef] { viewRef->WatchBest(); });
  // The view keeps the button's object so that it can be switched on from there; it starts hidden.
  view.watchButton = watch.sceneObject();
  watch.sceneObject().SetActive(false);
  panel.sceneObject().SetActive(false);

  // The games service opens whichever panel the loaded scene has.
  GamesService::SetLeaderboardView([viewRef](const std::string& id) {
    // The callback can outlive the scene that made this panel. The reference then tests false, and
    // the call ends in an exception instead of reaching a destroyed view.
    if (!viewRef) throw engine::MissingReference("There is no leaderboard panel in this scene.");
    viewRef->Show(id);
  });

  return view;
}
