#pragma once
// A door between two rooms: a passage whose leaf swings on `hinge`. The two
// halves of a pair (one per cell) open, close and block together; the second
// half is mirrored. Each half's trigger volume covers its own cell's side of
// the doorway, and each half records who stands in it; the door stays open
// while the player or the enemy stands in either half.
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Math.hpp"
#include "engine/physics/Collider.hpp"
#include "game/foundation/SFX.hpp"
#include "game/maze/MazeCellEdge.hpp"

class NoizeWave;
class PlayerMovement;
class RipperAI;

class MazeDoor : public MazePassage {
 public:
  // The open leaf's local rotation: -90 degrees about up, +90 when mirrored.
  static const engine::Quat normalRotation;
  static const engine::Quat mirroredRotation;

  engine::Ref<engine::Transform> center;  // where the door's sound starts
  float hearDistance = 6;
  engine::Ref<engine::Collider> colider;  // the leaf's blocking collider
  engine::Ref<engine::Transform> hinge;
  SFX openSFX;
  SFX closeSFX;
  engine::Ref<engine::AudioSource> source;
  float doorVolume = 0;
  bool isMirrored = false;
  engine::Ref<engine::Transform> tform;
  float playerAngle = 0;
  engine::Ref<PlayerMovement> player;  // while it stands in the doorway
  engine::Ref<RipperAI> ripper;        // while it stands in the doorway

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

  // The hinge at rest (identity, within a dot product of 0.999999).
  bool IsClosed() const;
  // The base placement; the second half of a pair mirrors its hinge; the
  // frame takes the wall material of its cell's room.
  void Initialize(MazeCell& primary, MazeCell* other, MazeDirection direction) override;

  // Both halves open, close and block together; a door without its other
  // half raises MissingReference.
  void OpenDoor();
  void CloseDoor();
  void ResetDoor();
  // Opens, and shows the room beyond.
  void OnPlayerEntered() override;
  void OnPlayerExited() override;
  // Opens from either side.
  void OnEnemyEntered();
  void OnPlayerRespawn();
  void PlayDoorSound(const SFX& sfx, float noize_distance);

 protected:
  // The other half of the pair, or nullptr.
  MazeDoor* OtherSideOfDoor() const;
  // Someone stands in this half's volume or the other half's.
  bool PlayerInDoorway() const;
  bool EnemyInDoorway() const;

 private:
  void OnEnemyExit();
  MazeDoor& OtherHalf() const;
  // This half's last noise ring, redrawn rather than stacked while it grows.
  engine::Ref<NoizeWave> wave_;
  bool subscribed_ = false;
  bool startedOnce_ = false;
  engine::EventList::Id respawnListener_ = 0;
};
