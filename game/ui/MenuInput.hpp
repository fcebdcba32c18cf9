#pragma once
// What moves through a menu, a panel or a card, from the keyboard or a
// gamepad: the arrows or the D-pad choose, Enter or A presses (down, then
// up, like a finger), Escape or B goes back, Escape or Start pauses. Each is
// true in the frame the key or button went down (or up).
#include <vector>

#include "engine/core/Object.hpp"

class UIButton;

namespace menuinput {

bool Up();
bool Down();
bool Left();
bool Right();
bool PressDown();
bool PressUp();
bool Back();
bool Pause();

// Enter or A on the chosen one of `buttons`: pressed on the way down and
// released on the way up, like a finger, so it fires where its up listener
// does. `held` keeps the one pressed (-1 for none) between the frames.
void PressChosen(const std::vector<engine::Ref<UIButton>>& buttons, int chosen, int& held);

}  // namespace menuinput
