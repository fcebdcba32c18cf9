#pragma once
// The settings panel, over the main menu or the pause screen: the master,
// music and effects volumes as sliders, the difficulty, first-run hints,
// the picture's quality and the frame-rate readout, then Close.
//
// A finger or the mouse drags a slider or taps a row's value to step it;
// the arrows or the D-pad choose a row (Up, Down) and change it (Left,
// Right); Enter or A steps a choice or presses Close; Escape or B closes.
// Every change is stored at once (PlayerSettings), and the scene's
// SettingsApplier applies it within the frame.
//
// The panel's root is active only while it is open; what lies beneath asks
// HoldsKeys() before it reads a key, so the Escape that closes the panel
// does not also resume the game.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Object.hpp"
#include "engine/ui/PointerEvents.hpp"

namespace engine {
class Image;
class RectTransform;
class Text;
class Transform;
class World;
}  // namespace engine
class UIButton;

// A horizontal slider: a track that takes the press and drags of a finger,
// a fill up to the value and the value in per cent.
class SettingsSlider : public engine::Component, public engine::IPointerDownHandler, public engine::IDragHandler {
 public:
  engine::Ref<engine::RectTransform> track;
  engine::Ref<engine::Image> fill;
  engine::Ref<engine::Text> valueText;
  // Told the value under the finger, 0..1.
  std::function<void(float)> onChanged;

  void Show(float value);
  void OnPointerDown(const engine::PointerEventData& data) override;
  void OnDrag(const engine::PointerEventData& data) override;

 private:
  void Follow(const engine::PointerEventData& data);
};

class SettingsPanel : public engine::Component {
 public:
  enum Row { MasterVolume, MusicVolume, EffectsVolume, Difficulty, Hints, Picture, FrameRate, CloseRow, RowCount };
  // How far a key moves a slider.
  static constexpr float kVolumeStep = 0.1f;

  // One entry per row, in Row order; null where a row has none.
  std::vector<engine::Ref<engine::Image>> rowBacks;
  std::vector<engine::Ref<SettingsSlider>> sliders;
  std::vector<engine::Ref<engine::Text>> values;
  engine::Ref<engine::RectTransform> marker;
  // Raised when the panel closes.
  engine::EventList onClose;

  void Open();
  void Close();
  bool IsOpen() const;
  // Open, or closed in this frame.
  bool HoldsKeys() const;

  void Choose(int row);
  int Focus() const { return focus_; }
  // One step of a row's value: -1 to the left, +1 to the right. A list of
  // choices stops at its ends, unless `wrap` (a tap, Enter) goes round.
  void Step(int row, int direction, bool wrap = false);
  // Sets a volume row to `value` (a finger on its slider).
  void SetVolume(int row, float value);
  // Shows the stored values.
  void Refresh();

  void Update() override;

 private:
  int focus_ = 0;
  int64_t closedFrame_ = -1;
  bool pressed_ = false;
};

// Builds the panel, closed, over everything else on `canvas`.
SettingsPanel& BuildSettingsPanel(engine::World& w, engine::Transform& canvas);

// The scene's SettingsApplier, with the frame-rate readout in the top-left
// corner of `canvas`.
void AddSettingsApplier(engine::World& w, engine::Transform& canvas);
