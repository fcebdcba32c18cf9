/*
 * Builds the candy lock in a maze cell: its body, one numbered place per time value, a flip slot
 * between each two neighbouring places, a close-up camera and a touch panel with a button per
 * slot. Places, checkers, slots and buttons are made left to right, so pair i means the same in
 * the lock's slot list, in the panel's lists and in the listener that calls FlipCandies. While the
 * panel is on, PuzzleButtons keeps the buttons over the projected pairs and turns gamepad presses
 * into pointer events on them. SeeThroughPlayer rides on the camera's object and hides the
 * player's body for as long as that object is enabled.
 */
#include "game/scenes/ItemContent.hpp"
#include "game/scenes/ItemParts.hpp"

#include <algorithm>
#include <deque>
#include <string>
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Random.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/LineRenderer.hpp"
#include "engine/render/Texture.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/art/ItemArt.hpp"
#include "game/art/Layers.hpp"
#include "game/screens/LevelScreens.hpp"
#include "game/screens/UiKit.hpp"
#include "game/art/MeshPart.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/CandyLockChecker.hpp"
#include "game/interactables/CandyLockSlot.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/ExitDoor.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/player/ViewCamera.hpp"
#include "game/ui/IconFX.hpp"
#include "game/ui/UIButton.hpp"
#include "engine/input/Input.hpp"

using engine::PrimitiveType;
using engine::Vec3;
using engine::World;
using namespace item_parts;

// ---------------------------------------------------------------- lock

namespace {

// Height and distance out are in the lock's own frame and are shared by the places and the slots'
// pivots. Keep both on the same values, or the pivots' sideways rays no longer run through the row
// of candies.
constexpr float kPlaceHeight = 0.5f;
constexpr float kPlaceOut = 0.06f;
constexpr float kPlaceSpacing = 0.14f;
// A pair's sideways rays reach through the candy on the neighbouring place
// and stop well short of the one after it: beside an empty place a longer
// ray would take a candy two places off, stacking two on one place or
// swinging one off the board.
constexpr float kSlotReach = kPlaceSpacing * 0.5f + kCandyRadius;
static_assert(kSlotReach < kPlaceSpacing * 1.5f - kCandyRadius, "a pair's ray would reach two places off");

// Keeps the puzzle panel's buttons under the pairs they flip, as the
// lock's close-up shows them. A gamepad's D-pad chooses a pair (lit once the
// pad is used) and A taps its button, as a finger would.
class PuzzleButtons : public engine::Component {
 public:
  // Set by BuildLock only after the panel has been switched off; LateUpdate uses it unchecked, so
  // it must be in place before the panel is first shown.
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::RectTransform> panel;
  // This list and the three below run in parallel, entry i of each belonging to pair i. The loops
  // take the size of one list and index another, so an entry must be added to all four together.
  std::vector<engine::Ref<engine::Transform>> pivots;
  std::vector<engine::Ref<engine::RectTransform>> buttons;
  std::vector<engine::Ref<UIButton>> flips;
  std::vector<engine::Ref<engine::Image>> faces;

  // Runs at each showing of the panel. The chosen pair is kept from the last time, but stays unlit
  // until the pad is used again.
  void OnEnable() override {
    shownAt_ = world().clock().frameCount;
    padUsed_ = false;
    pressing_ = false;
    Light();
  }

  void Update() override {
    // The A that opened the close-up is no tap on a pair.
    if (world().clock().frameCount == shownAt_ || flips.empty()) return;
    const engine::InputSystem& input = engine::Input::System();
    const int last = static_cast<int>(flips.size()) - 1;
    // Clamped at both ends, with no wrapping. At the first pair a press to the left changes
    // nothing but still lights it, since Choose marks the pad as used.
    if (input.GetPadButtonDown(engine::PadButton::DpadLeft)) Choose(std::max(0, chosen_ - 1));
    if (input.GetPadButtonDown(engine::PadButton::DpadRight)) Choose(std::min(last, chosen_ + 1));
    engine::PointerEventData data;
    data.pointerId = -2;
    if (input.GetPadButtonDown(engine::PadButton::A)) {
      // Choosing the same pair again lights it for a player who pressed A without touching the
      // D-pad first.
      Choose(chosen_);
      pressing_ = true;
      UIButton& b = *flips[static_cast<std::size_t>(chosen_)];
      world().Guard(b, "OnPointerDown", [&] { b.OnPointerDown(data); });
    }
    // Only a press that began on this panel is released here. Without the flag, letting go of the
    // A that opened the close-up would send a button a release with no press before it.
    if (input.GetPadButtonUp(engine::PadButton::A) && pressing_) {
      pressing_ = false;
      UIButton& b = *flips[static_cast<std::size_t>(chosen_)];
      world().Guard(b, "OnPointerUp", [&] { b.OnPointerUp(data); });
    }
  }

  void LateUpdate() override {
    // With the close-up off there is no view to project through, so the buttons stay where they
    // were.
    if (!camera->IsActiveAndEnabled()) return;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
      // Pivots sit 0.5 above the lock's origin, so the projected point is at 0.39, under the
      // candies and not on them.
      const Vec3 below = pivots[i]->Position() - Vec3(0, 0.11f, 0);
      const Vec3 screen = camera->WorldToScreenPoint(below);
      engine::Vec2 local;
      if (engine::ScreenPointToLocalPointInRectangle(*panel, {screen.x, screen.y}, nullptr, local)) {
        buttons[i]->SetAnchoredPosition(local);
      }
    }
  }

 private:
  void Choose(int index) {
    chosen_ = index;
    padUsed_ = true;
    Light();
  }
  // Paints every button afresh, so the pair chosen before loses its highlight without being
  // remembered.
  void Light() {
    for (std::size_t i = 0; i < faces.size(); ++i) {
      const bool lit = padUsed_ && static_cast<int>(i) == chosen_;
      faces[i]->color = lit ? engine::Color(1.0f, 0.85f, 0.45f, 0.95f) : engine::Color(0.85f, 0.65f, 0.3f, 0.75f);
    }
  }

  int chosen_ = 0;
  int64_t shownAt_ = -1;
  bool padUsed_ = false;
  bool pressing_ = false;
};

// The player stands between the lock's close-up camera and the lock: the
// body is not drawn while the close-up is on.
class SeeThroughPlayer : public engine::Component {
 public:
  void OnEnable() override {
    if (PlayerMovement* p = PlayerMovement::instance) p->HideVisual(true);
  }
  void OnDisable() override {
    if (PlayerMovement* p = PlayerMovement::instance) p->HideVisual(false);
  }
  // A respawn while the close-up is on shows the body again.
  void LateUpdate() override {
    PlayerMovement* p = PlayerMovement::instance;
    if (p && p->playerVisual && p->playerVisual->ActiveSelf()) p->HideVisual(true);
  }
};

// A text that fills the part of its parent between the two anchors: with a zero size delta the
// anchors alone give its size. Anchors from 0.78 to 0.86 make a band 8% of the parent's height.
// The object is returned so that a caller can change the text's colour.
engine::SceneObject& PanelText(World& w, engine::Transform& parent, const char* text, engine::Vec2 anchorMin,
                               engine::Vec2 anchorMax, int size) {
  auto& o = w.CreateObject("Text", &parent);
  auto& r = engine::RectTransform::Of(o);
  r.SetAnchors(anchorMin, anchorMax);
  r.SetSizeDelta({0, 0});
  r.SetAnchoredPosition({0, 0});
  auto& t = o.AddComponent<engine::Text>();
  t.text = text;
  t.fontSize = size;
  t.color = engine::Color(0.9f, 0.85f, 0.75f);
  t.alignment = engine::TextAnchor::MiddleCenter;
  return o;
}

}  // namespace

// Makes one lock against the wall on `side` of the cell and its panel under `hud`, and links the
// two with the camera and the player. The number of places follows from `values.timeValues`; fewer
// than two give no pairs and so no buttons. The paints are static, so all locks share them.
CandyLock& BuildLock(World& w, engine::Transform& parent, Vec3 cellCentre, MazeDirection side, const ItemValues& values,
                     engine::Transform& hud, PlayerMovement& player) {
  static const auto console = Paint({0.2f, 0.18f, 0.2f}, "lock console");
  static const auto board = Paint({0.12f, 0.1f, 0.12f}, "lock board");
  static const auto brass = Paint({0.8f, 0.62f, 0.25f}, "lock brass", 0.25f);
  static const auto cup = Paint({0.03f, 0.03f, 0.04f}, "lock cup");
  static const auto pip = Paint({0.95f, 0.85f, 0.55f}, "lock pip", 0.8f);
  static const auto locked = Paint({0.9f, 0.08f, 0.05f}, "lock lamp", 1.0f);
  static const auto open = Paint({0.1f, 0.9f, 0.25f}, "lock lamp open", 1.0f);

  // The lock's forward direction points out of its face, into the cell.
  auto& o = w.CreateObject("Candy Lock", &parent);
  o.transform().SetPosition(cellCentre + Step(side) * kWallFace);
  o.transform().SetRotation(MazeDirections::ToRotation(MazeDirections::GetOpposite(side)));
  Trigger(o, {0, 0.3f, 0.45f}, {0.7f, 0.6f, 0.3f});
  // The console keeps the player off the board and its rays.
  auto& desk = Part(w, "Console", o.transform(), PrimitiveType::Box, {0, 0.16f, 0.1f}, {0.8f, 0.32f, 0.2f}, console);
  desk.AddComponent<engine::BoxCollider>();
  static const auto ledge = Paint({0.32f, 0.25f, 0.12f}, "lock ledge");
  Part(w, "Console Top", o.transform(), PrimitiveType::Box, {0, 0.325f, 0.1f}, {0.82f, 0.015f, 0.22f}, ledge);
  Part(w, "Board", o.transform(), PrimitiveType::Box, {0, 0.55f, 0.015f}, {0.8f, 0.42f, 0.03f}, board);
  Part(w, "Board Rim", o.transform(), PrimitiveType::Box, {0, 0.77f, 0.02f}, {0.82f, 0.025f, 0.05f}, brass);
  auto& lamp = Part(w, "Lamp", o.transform(), PrimitiveType::Sphere, {0.33f, 0.35f, 0.16f}, Vec3(0.05f), locked);

  CandyLock& lock = o.AddComponent<CandyLock>();
  lock.tform = o.transform();
  lock.flipSFX.clip = {sounds::LockFlip()};
  lock.flipSFX.volume = 0.8f;
  lock.unlockSFX.clip = {sounds::LockClick()};
  // Sorted in a copy, as `values` is const. Time values 7, 2, 5 give places 2, 5, 7 from the
  // player's left.
  std::vector<int> numbers(values.timeValues.begin(), values.timeValues.end());
  std::sort(numbers.begin(), numbers.end());
  const int places = static_cast<int>(numbers.size());
  // Numbered from the left as the player faces the lock, who looks along
  // the lock's -z: the lock's +x is on the player's left.
  const float first = kPlaceSpacing * static_cast<float>(places - 1) * 0.5f;
  // The row is centred on the lock. Four places give x = 0.21, 0.07, -0.07 and -0.21, falling
  // because the player's right is the lock's -x.
  for (int i = 0; i < places; ++i) {
    const float x = first - kPlaceSpacing * static_cast<float>(i);
    auto& place = w.CreateObject("Place " + std::to_string(numbers[static_cast<std::size_t>(i)]), &o.transform());
    place.transform().SetLocalPosition({x, kPlaceHeight, kPlaceOut});
    // A cylinder stands along y, so the quarter turn about x lays it flat against the board as a
    // disc. The board's front is at z = 0.03, and the centre at 0.032 keeps the cup just proud of
    // it.
    Part(w, "Cup", o.transform(), PrimitiveType::Cylinder, {x, kPlaceHeight, 0.032f}, {0.11f, 0.002f, 0.11f}, cup)
        .transform()
        .SetLocalRotation(engine::math::Euler(90, 0, 0));
    // The place's number in pips under it.
    const int n = numbers[static_cast<std::size_t>(i)];
    for (int k = 0; k < n; ++k) {
      // Rows of five, each centred by its own count. A 7 makes a row of five at offsets -0.044 to
      // 0.044 and, 0.022 lower, a row of two at -0.011 and 0.011.
      const int row = k / 5, col = k % 5;
      const int inRow = std::min(5, n - row * 5);
      const float px = x + (static_cast<float>(col) - (static_cast<float>(inRow) - 1) * 0.5f) * 0.022f;
      Part(w, "Pip", o.transform(), PrimitiveType::Sphere, {px, 0.405f - 0.022f * static_cast<float>(row), 0.034f},
           Vec3(0.014f), pip);
    }
    auto& checkerObject = w.CreateObject("Checker", &o.transform());
    checkerObject.transform().SetPosition(place.transform().Position() + Vec3(0, 0.1f, 0));
    auto& checker = checkerObject.AddComponent<CandyLockChecker>();
    checker.slotPlace = place.transform();
    // The number painted in pips, not the position in the row: with places 2, 5, 7 the middle
    // checker has index 5.
    checker.index = n;
    lock.checkers.push_back(checker);
  }

  // The puzzle panel: a button under each pair, and how to leave.
  auto& panel = w.CreateObject("Puzzle Panel", &hud);
  auto& panelRect = engine::RectTransform::Of(panel);
  panelRect.SetAnchors({0, 0}, {1, 1});
  panelRect.SetSizeDelta({0, 0});
  panelRect.SetAnchoredPosition({0, 0});
  PanelText(w, panel.transform(), "Tap between two candies to swap them. Walk to leave.", {0, 0.78f}, {1, 0.86f}, 40);
  auto& placer = panel.AddComponent<PuzzleButtons>();
  placer.panel = panelRect;
  // One pair fewer than places. Pivot i lies midway between places i and i + 1: with four places
  // at x = 0.14, 0 and -0.14.
  for (int i = 0; i + 1 < places; ++i) {
    auto& slotObject = w.CreateObject("Slot " + std::to_string(i), &o.transform());
    auto& pivot = w.CreateObject("Pivot", &slotObject.transform());
    pivot.transform().SetLocalPosition({first - kPlaceSpacing * (static_cast<float>(i) + 0.5f), kPlaceHeight, kPlaceOut});
    auto& slot = slotObject.AddComponent<CandyLockSlot>();
    slot.candyLock = lock;
    slot.pivot = pivot.transform();
    slot.flipDuration = values.flipDuration;
    slot.checkDistance = kSlotReach;
    lock.slots.push_back(slot);

    auto& b = w.CreateObject("Flip " + std::to_string(i), &panel.transform());
    auto& br = engine::RectTransform::Of(b);
    br.SetSize({150, 110});
    auto& face = b.AddComponent<engine::Image>();
    face.sprite = engine::Sprite::Named("circle");
    // The same colour as an unlit button in PuzzleButtons::Light; change both together.
    face.color = engine::Color(0.85f, 0.65f, 0.3f, 0.75f);
    PanelText(w, b.transform(), "\u21c4", {0, 0}, {1, 1}, 64).GetComponent<engine::Text>()->color =
        engine::Color(0.1f, 0.07f, 0.05f);
    auto& button = b.AddComponent<UIButton>();
    button.hidden = false;
    button.clickSFX.clip = {sounds::LockFlip()};
    // The button itself is silent, as the lock carries the same sound in its flipSFX.
    button.clickSFX.volume = 0;
    engine::Ref<CandyLock> lockRef = lock;
    // Hooked to the press, not the release. The listener outlives this call, so it holds its own
    // Ref and a copy of i instead of references to locals.
    button.onPointerDown.AddListener([lockRef, i] { lockRef->FlipCandies(i); });
    placer.pivots.push_back(pivot.transform());
    placer.buttons.push_back(br);
    placer.flips.push_back(button);
    placer.faces.push_back(face);
  }
  // Switched off once its buttons are in; the player gets it below, as nothing here turns it on.
  panel.SetActive(false);
  player.puzzletPanel = panel;

  auto& cam = CloseUp(w, "Lock Camera", o.transform(), {0, 0.53f, 0.72f}, {0, 0.52f, 0}, {0, 1, 0}, 40);
  // On the camera's own object, so that switching the object hides or shows the body with it.
  cam.AddComponent<SeeThroughPlayer>();
  lock.viewCamera = cam;
  placer.camera = *cam.GetComponent<engine::Camera>();
  engine::Ref<engine::MeshRenderer> lampRenderer = *lamp.GetComponent<engine::MeshRenderer>();
  // `open` is static and so needs no capture; it still exists when the lock opens, long after this
  // function has returned.
  lock.OnUnlocked.AddListener([lampRenderer] { lampRenderer->SetMaterial(open); });
  return lock;
}
