#pragma once
// Deals the level's items when it starts, one step a frame over four
// frames, from the shared random generator:
//   1. each candy a distinct time value from `timeValues`;
//   2. all but maxCabineCount cabinets switched off;
//   3. each candy into a distinct remaining cabinet;
//   4. each candy a distinct clock, showing its time in its colour and
//      standing where a switched-off cabinet was.
// The lists are consumed: afterwards `cabines` holds the active cabinets
// without a candy, `disabledCabines` the switched-off ones without a clock.
//
// It also shows what an opened cabinet held: the empty pop-up, or the
// candy's pop-up followed by the candy's icon flying into the inventory
// and the candy joining it. The test key P puts every candy into the
// inventory.
//
// One per level, reached through `instance` (set at creation).
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

class Cabinet;
class Candy;
class Clock;
class UIImage;

class ItemManager : public engine::Component {
 public:
  static ItemManager* instance;

  // In a fixed order; the pause screen counts the found ones.
  std::vector<engine::Ref<Candy>> candies;
  std::vector<engine::Ref<Cabinet>> cabines;
  std::vector<engine::Ref<Cabinet>> disabledCabines;
  int maxCabineCount = 15;
  engine::Ref<UIImage> emptyPopUp;
  engine::Ref<UIImage> candyPopUp;
  std::vector<engine::Ref<Clock>> clocks;
  std::vector<int> timeValues;

  // An opened cabinet's content: `candy` null shows the empty pop-up.
  void DrawPopUp(float delay, float time, Candy* candy);
  engine::Routine DrawMessage(engine::Ref<UIImage> popup, engine::Ref<Candy> candy, float delay, float time);
  engine::Routine MoveToInventory(engine::Ref<UIImage> popup, engine::Ref<Candy> candy, float duration);
  // The deal has run its four frames.
  bool IsDealt() const { return dealt; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  engine::Routine Deal();
  void InitializeCandies();
  void InitializeCabines();
  void PlaceCandies();
  void InitializeClocks();

  bool dealt = false;
};
