/*
 * Turns keyboard and gamepad edges into menu actions; `PressChosen` passes a press and its release
 * to a button as pointer events, with the caller's `held` linking the two frames. Escape makes
 * both `Back` and `Pause` true in the same frame.
 */
#include "game/ui/MenuInput.hpp"

#include "engine/input/Input.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "game/ui/UIButton.hpp"

namespace menuinput {
namespace {

using engine::Key;
using engine::PadButton;

bool Went(Key key, PadButton button) {
  return engine::Input::GetKeyDown(key) || engine::Input::System().GetPadButtonDown(button);
}

}  // namespace

bool Up() { return Went(Key::Up, PadButton::DpadUp); }
bool Down() { return Went(Key::Down, PadButton::DpadDown); }
bool Left() { return Went(Key::Left, PadButton::DpadLeft); }
bool Right() { return Went(Key::Right, PadButton::DpadRight); }
bool PressDown() { return Went(Key::Enter, PadButton::A); }
bool PressUp() { return engine::Input::GetKeyUp(Key::Enter) || engine::Input::System().GetPadButtonUp(PadButton::A); }
bool Back() { return Went(Key::Escape, PadButton::B); }
bool Pause() { return Went(Key::Escape, PadButton::Start); }

// On a press, `chosen` must be a valid index. The release goes to `held`, even if the choice has
// moved since.
void PressChosen(const std::vector<engine::Ref<UIButton>>& buttons, int chosen, int& held) {
  const engine::PointerEventData key;
  if (PressDown()) {
    held = chosen;
    buttons[static_cast<std::size_t>(held)]->OnPointerDown(key);
  }
  if (PressUp() && held >= 0) {
    UIButton& b = *buttons[static_cast<std::size_t>(held)];
    // Cleared before the listeners run, so `held` is not touched after them.
    held = -1;
    b.OnPointerUp(key);
  }
}

}  // namespace menuinput
