#pragma once
// A two-door cupboard. Holding the interact button in front of it for
// openTime seconds (the player's progress bar shows how far) swings both
// doors out, makes a noise the enemy can hear and shows what was inside:
// a candy, which then flies into the inventory, or the empty pop-up. An
// open cabinet stays open.
//
// Its forward direction points into the cabinet: a player facing its front
// faces along it. The item placement may switch a cabinet off and stand a
// clock under its `root`, which therefore lies outside the cabinet's own
// object.
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/SFX.hpp"
#include "game/interactables/Interactable.hpp"

namespace engine {
class AudioSource;
}  // namespace engine
class Candy;
class PlayerMovement;

class Cabinet : public Interactable {
 public:
  // Where a clock stands when this cabinet is switched off.
  engine::Ref<engine::Transform> root;
  engine::Ref<engine::Transform> doorLeft;
  engine::Ref<engine::Transform> doorRight;
  // Degrees, when open.
  float openAngle = 80;
  // Seconds the interact button must be held.
  float openTime = 3;
  engine::Ref<engine::AudioSource> source;
  SFX openSFX;
  SFX closeSFX;
  // The candy inside, dealt by the item placement; none: empty.
  engine::Ref<Candy> candy;
  bool IsOpen = false;

  // 0.35 in front of the cabinet, at floor height: where the enemy sees it.
  engine::Vec3 GetPosition() const;
  float HeldTime() const { return timer; }
  PlayerMovement* Player() const { return player.Get(); }

  // Turns the player to face the cabinet.
  void Intreract(bool isPlayer) override;
  void Open();
  // Closes the doors with a noise; the held time stays, so a hold opens it
  // again at once.
  void Close();

  void Awake() override;
  void Update() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  void MakeNoise() const;

  engine::Ref<engine::Transform> tform;
  float timer = 0;
};
