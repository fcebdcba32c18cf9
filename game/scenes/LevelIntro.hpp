#pragma once
// The start of a grown level. The camera looks down on the whole maze while
// it grows, with the maze's seed on screen so players can share the maze
// (--maze-seed), holds a moment on the finished maze, then comes down to
// the player, who gets control once the camera rests behind them.
//
// Until then the player is held (no floor yet to stand on), its steps make
// neither sound nor noise, and the HUD is hidden; the enemy waits for the
// player's control (ReleaseEnemy). The intro moves the main camera itself
// and hands it to the PlayerCamera, which it keeps disabled, exactly at the
// place and turn the follow rests in, so the hand-over does not jump. The
// look of the scene (fog, ambient light, the camera's reach) opens up for
// the view from above and closes back to the level's own on the way down.
//
// Scaled time: a pause holds the intro where it is.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"
#include "game/foundation/IntVector2.hpp"

namespace engine {
class CanvasGroup;
class Text;
class Transform;
}  // namespace engine
class GameManager;
class PlayerMovement;
class UIText;

class LevelIntro : public engine::Component {
 public:
  enum class Phase { Growing, Holding, Descending, Done };

  engine::Ref<GameManager> manager;
  engine::Ref<PlayerMovement> player;
  // The seed's label: it pops up when the seed is drawn and flashes when
  // the maze is whole; its group fades out on the way down.
  engine::Ref<engine::CanvasGroup> seedGroup;
  engine::Ref<UIText> seedLabel;
  // The grid the maze will have, for the view that takes it all in.
  IntVector2 mazeSize{20, 20};
  // Scaled seconds on the finished maze, and of the way down.
  float holdSeconds = 0.6f;
  float descentSeconds = 1.6f;

  Phase phase() const { return phase_; }
  // Where the camera looks down on the whole maze from.
  engine::Vec3 OverviewPosition() const;

  void Start() override;
  void LateUpdate() override;

 private:
  void Place(float descent);
  void HandOver();

  Phase phase_ = Phase::Growing;
  float elapsed_ = 0;
  // The level's own look, put back at the hand-over.
  float fogStart_ = 0;
  float fogEnd_ = 0;
  bool seedShown_ = false;
  engine::Color ambient_;
  float farClip_ = 0;
};

// Adds the intro to a grown level: the seed's label on `canvas`, and the
// intro on the level manager's object. The player's camera is disabled
// until the intro hands it over.
LevelIntro& BuildLevelIntro(engine::World& world, GameManager& manager, engine::Transform& canvas, IntVector2 mazeSize);
