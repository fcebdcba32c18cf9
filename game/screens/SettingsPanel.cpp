/*
 * Builds the settings panel as a tree of objects and runs it from the pointer and the keys.
 * Sliders, value buttons and keys alike write to PlayerSettings, then Refresh reads the stored
 * values back onto the screen, so the panel keeps no copy of them. BuildSettingsPanel must fill
 * rowBacks, sliders, values and marker before Open, since Open, Refresh and Choose use them
 * straight away. The Row number ties it together: it indexes the three lists, the labels and the
 * focus.
 */
#include "game/screens/SettingsPanel.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/flow/DifficultyChoice.hpp"
#include "game/flow/PlayerSettings.hpp"
#include "game/flow/SettingsApplier.hpp"
#include "game/screens/UiKit.hpp"
#include "game/ui/FrameRateReadout.hpp"
#include "game/ui/MenuInput.hpp"
#include "game/ui/UIButton.hpp"

using engine::Color;
using engine::Vec2;
using Volume = PlayerSettings::Volume;

namespace {

// Gives Master for a row that is neither Music nor Effects, so pass a volume row: SetVolume on the
// Hints row would change the master volume.
Volume VolumeOf(int row) {
  return row == SettingsPanel::MusicVolume ? Volume::Music : row == SettingsPanel::EffectsVolume ? Volume::Effects
                                                                                                 : Volume::Master;
}

// Holds only while the three volumes stand side by side in the Row enum.
bool IsVolume(int row) { return row >= SettingsPanel::MasterVolume && row <= SettingsPanel::EffectsVolume; }

// Step uses this as a place in kDifficulties, so the enum's values must run 0 to 3 in that list's
// order.
int DifficultyIndex() { return static_cast<int>(CurrentDifficulty()); }

}  // namespace

void SettingsSlider::Show(float value) {
  fill->SetFillAmount(value);
  // Rounded, not cut off: a volume that repeated steps of 0.1 leave just under 0.7 still reads
  // 70%, not 69%.
  valueText->text = std::to_string(static_cast<int>(std::lround(value * 100))) + "%";
}

void SettingsSlider::OnPointerDown(const engine::PointerEventData& data) { Follow(data); }
void SettingsSlider::OnDrag(const engine::PointerEventData& data) { Follow(data); }

void SettingsSlider::Follow(const engine::PointerEventData& data) {
  engine::RectTransform& t = *track;
  Vec2 local{0, 0};
  if (!engine::ScreenPointToLocalPointInRectangle(t, data.position, data.pressEventCamera, local)) return;
  const engine::Rect r = t.rect();
  // A track with no width would make the division below divide by zero.
  if (r.width <= 0) return;
  // With r.x at -280 and a width of 560, a press at local x 140 gives 420 / 560 = 0.75. A drag
  // past either end stays at 0 or 1.
  const float v = std::clamp((local.x - r.x) / r.width, 0.0f, 1.0f);
  if (onChanged) onChanged(v);
}

// Reads the stored values afresh, as they may have changed while the panel was closed, and puts
// the focus back on the first row.
void SettingsPanel::Open() {
  sceneObject().SetActive(true);
  Refresh();
  Choose(0);
}

void SettingsPanel::Close() {
  // Escape, Enter and the Close button all end here; a second call does nothing, so onClose is
  // raised once for each opening.
  if (!IsOpen()) return;
  closedFrame_ = world().clock().frameCount;
  // Dropped here so that a press begun before closing cannot close the panel on a release after it
  // is opened again.
  pressed_ = false;
  // Switched off before onClose, so its listeners already find IsOpen() false.
  sceneObject().SetActive(false);
  onClose.Invoke();
}

bool SettingsPanel::IsOpen() const { return sceneObject().ActiveSelf(); }

bool SettingsPanel::HoldsKeys() const { return IsOpen() || closedFrame_ == world().clock().frameCount; }

void SettingsPanel::Choose(int row) {
  // Stops at the first and last row; going round the ends is left to Update.
  focus_ = std::clamp(row, 0, RowCount - 1);
  for (int i = 0; i < RowCount; ++i) {
    if (rowBacks[static_cast<std::size_t>(i)])
      rowBacks[static_cast<std::size_t>(i)]->color = i == focus_ ? uikit::kFaceLit : uikit::kFace;
  }
  const Vec2 at = rowBacks[static_cast<std::size_t>(focus_)]->rectTransform()->AnchoredPosition();
  marker->SetAnchoredPosition({-600, at.y + 4});
}

void SettingsPanel::SetVolume(int row, float value) {
  PlayerSettings::SetVolume(VolumeOf(row), value);
  Refresh();
}

void SettingsPanel::Step(int row, int direction, bool wrap) {
  switch (row) {
    case MasterVolume:
    case MusicVolume:
    case EffectsVolume:
      // SetVolume refreshes the panel itself, hence the return past the Refresh at the end.
      SetVolume(row, PlayerSettings::GetVolume(VolumeOf(row)) + kVolumeStep * static_cast<float>(direction));
      return;
    case Difficulty: {
      int i = DifficultyIndex() + direction;
      // Adding 4 keeps the remainder from going negative: -1 becomes 3, and 4 becomes 0. Without
      // wrap the clamp below holds them at 0 and 3.
      if (wrap) i = (i + 4) % 4;
      ChooseDifficulty(kDifficulties[static_cast<std::size_t>(std::clamp(i, 0, 3))]);
      break;
    }
    // With two states either direction is the same change, so this row, Picture and FrameRate
    // ignore `direction` and `wrap`.
    case Hints: PlayerSettings::SetHints(!PlayerSettings::Hints()); break;
    case Picture:
      PlayerSettings::SetPictureQuality(PlayerSettings::GetPictureQuality() == PlayerSettings::PictureQuality::Full
                                            ? PlayerSettings::PictureQuality::Light
                                            : PlayerSettings::PictureQuality::Full);
      break;
    case FrameRate: PlayerSettings::SetFrameRateShown(!PlayerSettings::FrameRateShown()); break;
    default: return;
  }
  Refresh();
}

// Touches only entries that were built: sliders for the three volumes, values for the four
// choices. Show does not call onChanged, so refreshing after a drag starts no loop.
void SettingsPanel::Refresh() {
  for (int row : {MasterVolume, MusicVolume, EffectsVolume})
    sliders[static_cast<std::size_t>(row)]->Show(PlayerSettings::GetVolume(VolumeOf(row)));
  auto show = [this](int row, const std::string& text) { values[static_cast<std::size_t>(row)]->text = text; };
  show(Difficulty, DifficultyTitle(CurrentDifficulty()));
  show(Hints, PlayerSettings::Hints() ? "On" : "Off");
  show(Picture, PlayerSettings::GetPictureQuality() == PlayerSettings::PictureQuality::Full ? "Full" : "Light");
  show(FrameRate, PlayerSettings::FrameRateShown() ? "Shown" : "Hidden");
}

void SettingsPanel::Update() {
  // Handled first, with a return, so no other key of this frame acts on a closed panel.
  if (menuinput::Back()) {
    Close();
    return;
  }
  // Adds RowCount - 1 rather than taking 1 away, so Up from row 0 gives 7 % 8 = 7, the Close row,
  // and never a negative row.
  if (menuinput::Up()) Choose((focus_ + RowCount - 1) % RowCount);
  if (menuinput::Down()) Choose((focus_ + 1) % RowCount);
  // The arrows do not wrap, so the difficulty stops at its ends; on the Close row Step falls to
  // its default and does nothing.
  if (menuinput::Left()) Step(focus_, -1);
  if (menuinput::Right()) Step(focus_, +1);
  // Close acts on the release, as a finger's tap does, so the press that
  // ends the panel is not seen again by the screen beneath it.
  if (menuinput::PressDown()) {
    // The focus is read after the arrows above, so a press in the same frame acts on the row just
    // chosen.
    if (focus_ == CloseRow) {
      pressed_ = true;
    } else if (!IsVolume(focus_)) {
      Step(focus_, +1, true);
    }
  }
  if (menuinput::PressUp() && pressed_) Close();
}

SettingsPanel& BuildSettingsPanel(engine::World& w, engine::Transform& canvas) {
  using uikit::Label;
  using uikit::Picture;
  using uikit::Rect;

  engine::RectTransform& root = uikit::Stretch(w, "Settings Panel", canvas);
  // Takes every touch meant for what lies beneath, and dims it: the menu's
  // own key hints below the panel read as if they were the panel's.
  Picture(root, Color(0, 0, 0, 0.6f), nullptr, true);
  const Vec2 size{1300, 980};
  engine::RectTransform& panel = Rect(w, "Panel", root.transform(), {0.5f, 0.5f}, {0, 0}, size);
  // Opaque: it opens over the pause panel, whose title and buttons showed
  // through a see-through one.
  Color face = uikit::kPanel;
  face.a = 1;
  uikit::Panel(w, panel, face, uikit::kEdge, 4).raycastTarget = true;
  Label(Rect(w, "Title", panel.transform(), {0.5f, 0.5f}, {0, 410}, {800, 110}), "SETTINGS", 84, uikit::kInk, true);

  SettingsPanel& settings = root.sceneObject().AddComponent<SettingsPanel>();
  engine::Ref<SettingsPanel> self(settings);
  settings.rowBacks.resize(SettingsPanel::RowCount);
  settings.sliders.resize(SettingsPanel::RowCount);
  settings.values.resize(SettingsPanel::RowCount);

  // Indexed by row: keep these eight in the order of the Row enum.
  const char* labels[] = {"Master volume", "Music", "Effects", "Difficulty", "First-run hints",
                          "Picture", "Frame rate", "Close"};
  uikit::ButtonLook look;
  look.fontSize = 40;
  for (int row = 0; row < SettingsPanel::RowCount; ++row) {
    // Rows are 80 tall and 92 apart, leaving gaps of 12: row 0 stands at 300, row 6 at -252, and
    // Close at -344 less its extra 12.
    const float y = 300.0f - 92.0f * static_cast<float>(row);
    const std::string name = labels[row];
    if (row == SettingsPanel::CloseRow) {
      UIButton& close = uikit::Button(w, "Close Button", panel.transform(), {0.5f, 0.5f}, {0, y - 12}, {420, 84},
                                      "Close", look, false);
      close.onPointerDown.AddListener([self] { self->Choose(SettingsPanel::CloseRow); });
      close.onPointerUp.AddListener([self] { self->Close(); });
      settings.rowBacks[static_cast<std::size_t>(row)] = uikit::FaceOf(close);
      continue;
    }
    engine::RectTransform& back = Rect(w, name + " Row", panel.transform(), {0.5f, 0.5f}, {0, y}, {1160, 80});
    settings.rowBacks[static_cast<std::size_t>(row)] = Picture(back, uikit::kFace);
    Label(Rect(w, "Label", back.transform(), {0, 0.5f}, {250, 0}, {440, 80}), name, 40, uikit::kInk, false,
          engine::TextAnchor::MiddleLeft);
    if (IsVolume(row)) {
      engine::RectTransform& track = Rect(w, "Track", back.transform(), {0.5f, 0.5f}, {170, 0}, {560, 64});
      // The track is the touch area, taller than the bar drawn in it.
      Picture(track, Color(0, 0, 0, 0), nullptr, true);
      engine::RectTransform& bar = Rect(w, "Bar", track.transform(), {0.5f, 0.5f}, {0, 0}, {560, 22});
      Picture(bar, uikit::kEdge * Color(0.5f, 0.5f, 0.5f, 1));
      engine::Image& fill = Picture(uikit::Stretch(w, "Fill", bar.transform()), uikit::kBlood);
      // Filled sideways, so the amount Show sets reads as a share of the bar's width.
      fill.type = engine::Image::Type::Filled;
      fill.fillMethod = engine::Image::FillMethod::Horizontal;
      auto& slider = track.sceneObject().AddComponent<SettingsSlider>();
      slider.track = track;
      slider.fill = fill;
      slider.valueText = Label(Rect(w, "Value", back.transform(), {1, 0.5f}, {-70, 0}, {130, 80}), "100%", 36,
                               uikit::kInk, true, engine::TextAnchor::MiddleRight);
      // Runs on the press and again on each drag event, storing the volume every time. The row is
      // captured by value, as the loop variable moves on.
      slider.onChanged = [self, row](float v) {
        self->Choose(row);
        self->SetVolume(row, v);
      };
      settings.sliders[static_cast<std::size_t>(row)] = slider;
      continue;
    }
    // A choice: its value on a button; a tap steps it.
    uikit::ButtonLook valueLook = look;
    valueLook.fontSize = 38;
    UIButton& value = uikit::Button(w, "Value Button", back.transform(), {1, 0.5f}, {-210, 0}, {380, 68}, "", valueLook,
                                    false);
    // The button is built with an empty label, so it makes no text of its own; this one is kept
    // for Refresh to rewrite, and hangs on the face so as to move with it.
    settings.values[static_cast<std::size_t>(row)] =
        Label(uikit::Stretch(w, "Label", value.buttonRect->transform()), "", 38, uikit::kInk, true);
    value.onPointerDown.AddListener([self, row] { self->Choose(row); });
    // Wraps because a tap only ever steps forward: without it the earlier difficulties would be
    // out of a tap's reach.
    value.onPointerUp.AddListener([self, row] { self->Step(row, +1, true); });
  }
  // Starts where Choose puts it for row 0: 300 + 4.
  engine::RectTransform& marker = Rect(w, "Marker", panel.transform(), {0.5f, 0.5f}, {-600, 304}, {40, 70});
  Label(marker, "\u25B6", 38, uikit::kBlood);
  settings.marker = marker;
  uikit::KeysLabel(Rect(w, "Keys", panel.transform(), {0.5f, 0.5f}, {0, -440}, {1200, 44}),
                   "\u2191 \u2193 choose   \u2190 \u2192 change   Enter steps   Esc closes", 28);
  // Switched off directly, not through Close, so building the panel raises no onClose.
  root.sceneObject().SetActive(false);
  return settings;
}

void AddSettingsApplier(engine::World& w, engine::Transform& canvas) {
  engine::RectTransform& corner = uikit::Rect(w, "Frame Rate", canvas, {0, 1}, {100, -20}, {180, 34});
  auto& readout = corner.sceneObject().AddComponent<FrameRateReadout>();
  readout.text = uikit::Label(corner, "", 26, uikit::kDimInk, false, engine::TextAnchor::MiddleLeft);
  corner.sceneObject().SetActive(false);
  // On an object of its own, so hiding the readout's corner does not switch the applier off with
  // it.
  auto& applier = w.CreateObject("Settings").AddComponent<SettingsApplier>();
  applier.frameRateReadout = corner.sceneObject();
}
