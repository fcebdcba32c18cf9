/*
 * Builds the leaderboard's interface in code: a service object, a hidden panel with ten ranked
 * rows and an own-best line, and a button on the end-game screen. The button does not open the
 * panel itself; it asks the leaderboard service, while the games service is given a callback that
 * shows the panel for a board id. The panel can also be built alone, without that button.
 */
#include "game/content/LeaderboardContent.hpp"

#include <functional>

#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/content/Sounds.hpp"
#include "game/services/GamesService.hpp"
#include "game/services/LeaderboardPanel.hpp"
#include "game/services/LeaderboardService.hpp"
#include "game/ui/UIButton.hpp"

namespace {

// Both anchors are the same point of the parent, so nothing stretches: `size` is absolute and
// `position` is an offset from that point.
engine::RectTransform& Element(engine::World& w, const char* name, engine::Transform& parent, engine::Vec2 anchor,
                               engine::Vec2 size, engine::Vec2 position) {
  auto& rect = engine::RectTransform::Of(w.CreateObject(name, &parent));
  rect.SetAnchors(anchor, anchor);
  rect.SetSize(size);
  rect.SetAnchoredPosition(position);
  return rect;
}

// The text takes no touches, so a caption lying over a button does not get in the way of the
// press.
engine::Text& TextOn(engine::SceneObject& o, const std::string& text, int size, engine::TextAnchor align) {
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.alignment = align;
  t.color = engine::Color(0.85f, 0.8f, 0.75f);
  t.raycastTarget = false;
  return t;
}

// A touch button whose face sinks while held; `action` runs just after the
// release, as the face springs back.
void Button(engine::World& w, const char* label, engine::Transform& parent, engine::Vec2 anchor,
            engine::Vec2 position, std::function<void()> action) {
  engine::RectTransform& button = Element(w, label, parent, anchor, {300, 84}, position);
  // Only this child is handed to the UIButton as the rect to move; the outer rect stays put, and
  // the label follows as the face's child.
  auto& face = engine::RectTransform::Of(w.CreateObject("Face", &button.transform()));
  face.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  face.SetSize({300, 84});
  face.SetAnchoredPosition({0, 0});
  face.sceneObject().AddComponent<engine::Image>().color = engine::Color(0.3f, 0.08f, 0.06f, 0.95f);
  auto& caption = engine::RectTransform::Of(w.CreateObject("Label", &face.transform()));
  caption.SetAnchors({0, 0}, {1, 1});
  caption.SetSizeDelta({0, 0});
  caption.SetAnchoredPosition({0, 0});
  TextOn(caption.sceneObject(), label, 40, engine::TextAnchor::MiddleCenter);
  auto& ui = button.sceneObject().AddComponent<UIButton>();
  ui.hidden = false;
  ui.buttonRect = face;
  ui.pressOffset = {0, -6};
  ui.clickSFX.clip = {sounds::ButtonClick()};
  ui.clickSFX.volume = 0.6f;
  ui.onPointerUpDelayed.AddListener(std::move(action));
}

}  // namespace

LeaderboardPanel& BuildLeaderboard(engine::World& w, engine::Transform& canvas, engine::SceneObject& endGameScreen) {
  LeaderboardPanel& view = BuildLeaderboardPanel(w, canvas);
  Button(w, "Leaderboard", endGameScreen.transform(), {0.5f, 0}, {0, 150}, [] {
    // Looked up at the press, not when the button is built, so the service in place by then is the
    // one used.
    if (LeaderboardService::instance == nullptr) throw engine::MissingReference("There is no leaderboard service.");
    LeaderboardService::instance->ShowLeaderboardUI();
  });
  return view;
}

LeaderboardPanel& BuildLeaderboardPanel(engine::World& w, engine::Transform& canvas) {
  w.CreateObject("Leaderboard Service").AddComponent<LeaderboardService>();

  // Opaque, and over the end-game screen's button.
  engine::RectTransform& panel = Element(w, "Leaderboard", canvas, {0.5f, 0.5f}, {960, 940}, {0, 0});
  panel.sceneObject().AddComponent<engine::Image>().color = engine::Color(0.05f, 0.03f, 0.03f, 1);
  auto& title = Element(w, "Title", panel.transform(), {0.5f, 1}, {900, 100}, {0, -80});
  TextOn(title.sceneObject(), "Best escape times", 60, engine::TextAnchor::MiddleCenter).fontStyle =
      engine::FontStyle::Bold;

  LeaderboardPanel& view = panel.sceneObject().AddComponent<LeaderboardPanel>();
  // Rank right-aligned, then the time and the name.
  auto row = [&](const char* name, float y) {
    auto& line = Element(w, name, panel.transform(), {0.5f, 1}, {760, 52}, {0, y});
    auto column = [&](float x, float width, engine::TextAnchor align) {
      // `x` is the cell's left edge but the position places its centre, so half the width is
      // added: the time column starts at 130, is 140 wide and is centred at 200.
      auto& cell = Element(w, "Cell", line.transform(), {0, 0.5f}, {width, 52}, {x + width / 2, 0});
      return engine::Ref<engine::Text>(TextOn(cell.sceneObject(), "", 38, align));
    };
    return LeaderboardPanel::Row{column(0, 90, engine::TextAnchor::MiddleRight),
                                 column(130, 140, engine::TextAnchor::MiddleLeft),
                                 column(300, 460, engine::TextAnchor::MiddleLeft)};
  };
  for (int i = 0; i < 10; ++i) view.rows.push_back(row("Row", -170.0f - 52.0f * i));
  // Half a row of extra gap sets this line apart: the tenth row is at -638, an eleventh would be
  // at -690, and this one sits at -716.
  view.ownBest = row("Own Best", -170.0f - 52.0f * 10.5f);
  // At -300 this text lies between the third row (-274) and the fourth (-326), so it would overlap
  // them if they were filled too.
  auto& empty = Element(w, "Empty", panel.transform(), {0.5f, 1}, {760, 60}, {0, -300});
  view.empty = TextOn(empty.sceneObject(), "", 40, engine::TextAnchor::MiddleCenter);
  // The callbacks outlive this function, so each keeps its own Ref, which can be tested for a
  // panel that is gone.
  engine::Ref<LeaderboardPanel> viewRef(view);
  Button(w, "Close", panel.transform(), {0.5f, 0}, {0, 75}, [viewRef] { viewRef->Close(); });
  panel.sceneObject().SetActive(false);

  // The games service opens whichever panel the loaded scene has.
  GamesService::SetLeaderboardView([viewRef](const std::string& id) {
    if (!viewRef) throw engine::MissingReference("There is no leaderboard panel in this scene.");
    viewRef->Show(id);
  });
  return view;
}
