#pragma once
// Holds a touch button while a gamepad button (or a key) is held, as a
// finger would: the press when it goes down, the release when it comes up.
// It presses only where a finger at the button's centre would reach it, so
// not while the button is hidden or covered (the pause screen, a card).
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/input/Input.hpp"

class UIButton;

class PadHold : public engine::Component {
 public:
  engine::PadButton button = engine::PadButton::A;
  // A key that holds it too, for a player on the keyboard; Unknown for none.
  engine::Key key = engine::Key::Unknown;
  engine::Ref<UIButton> target;

  bool IsHolding() const { return holding_; }

  void Update() override;
  void OnDisable() override;

 private:
  void Release();

  bool holding_ = false;
};
