#pragma once
// First-run hints: a short line at the top of the level the first time each
// thing matters, once per player (kept in the stored setting `hints-seen`,
// one bit a hint) and only while the setting `hints` is on:
//
//   Joystick  the player first has control      "drag on the left to walk"
//   Cabinet   USE comes up at a cabinet          "hold USE to open"
//   Locker    the player stands at a locker      "walk in to hide"
//   Clock     LOOK comes up (a clock, the drawing) "hold LOOK"
//   Noise     the first loud step                "your steps make noise: ..."
//   Lock      the lock's close-up, two candies   "tap between two candies ..."
//
// Once a keyboard has been used, the walking hint names the arrow keys too,
// and the cabinet and clock hints the keys E and Q.
// A hint waits while the game is paused or the player is caught, stays up
// four seconds of real time and fades; one at a time.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"

namespace engine {
class CanvasGroup;
class Text;
}  // namespace engine
class GameManager;
class PlayerMovement;

class FirstRunHints : public engine::Component {
 public:
  enum Hint { Joystick, Cabinet, Locker, Clock, Noise, Lock, kCount };
  static constexpr const char* kSeenKey = "hints-seen";

  engine::Ref<GameManager> manager;  // none: never paused (a bare test rig)
  engine::Ref<PlayerMovement> player;
  engine::Ref<engine::Text> line;
  engine::Ref<engine::CanvasGroup> group;
  // Real seconds a hint stays up, its fades included.
  float showSeconds = 4;
  float fadeSeconds = 0.35f;
  // Real seconds of control before the walking hint.
  float walkHintDelay = 0.5f;

  static std::string TextOf(Hint hint, bool keyboard);
  static bool Seen(Hint hint);
  // The hint on screen, or -1.
  int Showing() const { return showing_; }

  void Update() override;

 private:
  bool SeenHere(Hint hint);
  bool Due(Hint hint, float dt);
  void Show(Hint hint);
  void Hide();

  bool read_ = false;
  uint64_t settingsGeneration_ = 0;
  int32_t seen_ = 0;
  bool on_ = true;
  int showing_ = -1;
  float shownFor_ = 0;
  float controlFor_ = 0;
};

// The hint's line on the level's canvas, over the HUD and the close-ups.
FirstRunHints& BuildFirstRunHints(engine::World& world, engine::Transform& canvas, GameManager* manager,
                                  PlayerMovement& player);
