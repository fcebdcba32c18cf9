#pragma once
// What a bot reads off the screen at a clock's close-up and at the candy
// lock's puzzle: the same marks a person reads, the arrow's colour, the
// minute hand and the candies' places along the lock.
#include <functional>
#include <vector>

class Candy;
class CandyLock;
class Clock;
class PlayerMovement;
class UIButton;

namespace app {

// The candy whose colour the clock's arrow wears (null when it names none)
// and the time its minute hand points at, 1 to the clock's number of marks.
struct ClockReading {
  const Candy* candy = nullptr;
  int time = 0;
};
ClockReading ReadClockFace(const Clock& clock);

// The pair button of the lock's panel to press next so that the candies run
// along the lock, from the player's left, in the order of `timeOf`; null when
// they already do, while a pair is flipping, or with no panel.
// The pair buttons of the lock's panel, from the player's left.
std::vector<UIButton*> LockPairs(const PlayerMovement& player);

UIButton* NextPairToFlip(const CandyLock& lock, const PlayerMovement& player,
                         const std::function<int(const Candy*)>& timeOf);

}  // namespace app
