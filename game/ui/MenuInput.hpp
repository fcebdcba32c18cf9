#pragma once
// What moves through a menu, a panel or a card, from the keyboard or a
// gamepad: the arrows or the D-pad choose, Enter or A presses (down, then
// up, like a finger), Escape or B goes back, Escape or Start pauses. Each is
// true in the frame the key or button went down (or up).
namespace menuinput {

bool Up();
bool Down();
bool Left();
bool Right();
bool PressDown();
bool PressUp();
bool Back();
bool Pause();

}  // namespace menuinput
