#pragma once
// The enemy: one per level, reached through `instance`. It chooses where to
// go and how fast; its NavMeshAgent finds and walks the path. It sees the
// player inside a view cone along its eyes' forward axis when a ray from the
// eyes reaches the player's "Head" collider, and starts a chase after
// `curDetectTime` seconds of unbroken sight.
//
// Its behaviour is a set of timed routines on this component. The patrol
// loop: Idle -> StartPatrol -> WalkTo or RunTo -> Idle -> ... Behaviour
// changes by a routine ending and starting its successor, or by an
// interrupt (detection, hearing, a catch, a respawn) that stops them all.
//
// Others read PlayerVector (player minus enemy position), IsShifting and
// IsDoorZone; the level manager calls ResetAI after a respawn.
//
// The room queries draw from the shared generator until a room fits. When
// none can fit (a maze of one room, a room whose doors all lead back) they
// answer with one plain draw instead of looping for ever.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/navigation/NavMeshPath.hpp"
#include "engine/routines/Routine.hpp"
#include "game/foundation/FloatRange.hpp"
#include "game/foundation/SFX.hpp"

namespace engine {
class Animator;
struct AudioClip;
class AudioSource;
class NavMeshAgent;
class Transform;
}  // namespace engine
class Cabinet;
class Locker;
class MazeCell;
class MazeRoom;
class PlayerMovement;

// One idle animation of the enemy.
struct IdleState {
  float clipLength = 1;  // seconds of the idle animation
  int32_t index = 0;     // the value of the animator's float "idle" for it
  float speed = 1.5f;    // playback rate

  float time() const { return clipLength / speed; }
};

class RipperAI : public engine::Component {
 public:
  static RipperAI* instance;
  // The stored setting counting catches of a player hidden in a locker.
  static constexpr const char* kCatchesKey = "catches";

  // ---- designer-set
  float walkSpeed = 0.6f;
  float sneakSpeed = 0.8f;  // inside a door zone, whatever the routine
  float chaseSpeed = 1.15f;
  float speedSmooth = 1;
  float turnSpeed = 15;
  float runChance = 0.2f;  // a patrol leg is run rather than walked
  std::vector<IdleState> idleStates;
  engine::Ref<engine::Transform> eyes;
  float seeDistance = 10;
  FloatRange catchDistance{0.4f, 0.6f};  // min in a door zone, max elsewhere
  FloatRange seeAngle{78.6f, 180};        // min normally, max while hiding
  FloatRange detectTime{0, 0.5f};         // max normally, min while hiding
  FloatRange lostPlayerTime{2, 4};
  FloatRange laughDelay{4, 8};
  float chaseMusicFadeDuration = 0.5f;
  // After a respawn, the fewest cells the player must walk to reach the
  // enemy; 0: any room but the player's.
  int32_t respawnDistance = 0;
  engine::Ref<engine::AudioSource> laughSource;
  engine::Ref<engine::AudioSource> source;  // the chase music
  SFX chaseSFX;
  std::vector<engine::ClipRef> laughSFX;
  std::vector<engine::ClipRef> laughShortSFX;
  engine::Ref<engine::NavMeshAgent> agent;
  engine::Ref<engine::Animator> animator;

  // ---- state
  float idleTimer = 0;
  float outViewTimer = 0;
  float currentSpeed = 0;
  float speed = 0;
  float lastLaughTime = 0;
  bool isChasing = false;
  float curCatchDistance = 0;
  engine::Ref<engine::Transform> playerT;
  engine::Ref<PlayerMovement> player;
  engine::Quat lookRotation = engine::math::kIdentity;
  // In a doorway: inside the volume of either half of a door.
  bool IsDoorZone = false;
  bool IsGoingDoor = false;
  bool IsShifting = false;
  bool IsHiding = false;
  engine::NavMeshPath path;
  float elapsed = 0;
  float doorDistance = 0;
  std::vector<engine::Ref<MazeRoom>> allRooms;
  float lostTime = 0;
  engine::RoutineHandle idleRoutine, walkRoutine, runRoutine, chaseRoutine, roomCheckRoutine, musicRoutine;
  int32_t roomChecksCounter = -1;  // -1 no search, 0 just begun, >0 cells left
  int32_t idleIndex = 0;
  engine::Ref<MazeRoom> curRoom, prevRoom;
  float chaseTime = 0;
  float lastPlayerPositionUpdate = 0;
  float playerAngle = 0;
  float playerDistance = 0;
  float curSeeAngle = 0;
  float curDetectTime = 0;
  engine::Vec3 PlayerVector{0, 0, 0};
  float playerSeeTime = 0;
  int32_t laughSoundIndex = 0;
  float lockerCatchTimes = 0;
  float checkChance = 0;  // chance of checking a locker gone to
  bool checkLocker = false;

  engine::Transform& tform() const { return transform(); }

  // ---- perception
  bool PlayerInFOVzone() const { return playerAngle < curSeeAngle; }
  // A ray from the eyes towards the player's head, at most seeDistance
  // long, first hits a "Head" collider, and the player is not hidden.
  bool IsPlayerVisible() const;
  bool CanSeePlayer() const { return PlayerInFOVzone() && IsPlayerVisible(); }
  void DoPlayerCalculations();
  // Counts unbroken sight; starts the chase when it lasts curDetectTime.
  void LookForPlayer();

  // ---- movement
  void SetSpeed(float s) { speed = s; }
  void SetConstantSpeed(float s) { currentSpeed = speed = s; }
  // turn_speed 0 turns at once; any other value turns at the rate turnSpeed.
  void SetLookDirection(engine::Vec3 direction, float turn_speed);
  // Sets both speeds and the catch distance for this frame.
  void CheckForDoor(float door_speed, float move_speed);
  void UpdateLocation();
  // Back into play after a respawn, in a room other than the player's.
  void ResetAI();

  // The first open cabinet of curRoom whose front lies within 80 degrees
  // of the eyes' axis, or null. The idle asks it; nothing acts on it yet.
  Cabinet* CheckCabinets() const;

  // ---- rooms and cells
  // The cell whose floor lies within 1 unit below the enemy, or null.
  MazeCell* GetCurrentCell() const;
  MazeRoom* GetCurrentRoom() const;
  // The enemy's room (recorded in curRoom) when it has more than one cell;
  // otherwise another room.
  MazeRoom* GetRoom();
  MazeRoom* GetOtherRoom() const;
  MazeRoom* GetNonTrapRoom() const;
  MazeRoom* GetNonPlayerRoom() const;
  // Where ResetAI puts the enemy: a cell of a room other than the
  // player's, at least respawnDistance cells' walk away when that is set
  // (RespawnPlacement.hpp).
  MazeCell& RespawnCell() const;
  // A room through a door of current_room other than previous_room.
  MazeRoom* GetNextRoom(MazeRoom* previous_room, MazeRoom* current_room) const;
  // The room beyond the door of curRoom nearest to the enemy.
  MazeRoom* GetClosestNeighbourRoom() const;
  // The cell's position when it lies on the mesh, else the mesh point
  // within 3 of it, else the cell's position.
  engine::Vec3 GetCellPosition(const MazeCell& cell) const;

  // ---- patrol
  void StartPatrol();
  engine::Routine Idle(bool do_patrol, int index, float idle_time_mult);
  engine::Routine WalkTo(engine::Ref<MazeCell> target_cell);
  engine::Routine RunTo(engine::Ref<MazeCell> target_cell, bool check_room);

  // ---- search
  // Hearing a player's noise: stop everything, maybe laugh, and run to the
  // cell the player stands on now, searching around it on arrival. Ignored
  // while chasing or hiding and once the player is caught.
  void CheckNoize();
  // Runs to one to three random cells of `room` (one when it is smaller),
  // pausing after each. Ends at once without a room or a second cell.
  engine::Routine CheckRoom(engine::Ref<MazeRoom> room, int checks_count);
  // Stops the agent, turns into the locker, opens it (the locker's own
  // search routine) and catches a hidden player within 0.6, whichever
  // locker that player is in; otherwise waits a second.
  engine::Routine CheckLocker(engine::Ref<Locker> locker);
  // Hiding widens the view to seeAngle.max and detects at detectTime.min.
  void SetHindingState(bool value);
  // Walks to the room's hide spot and waits there, looking along its normal
  // with the wider view, until a detection ends the hiding. Noises are not
  // heard meanwhile. Nothing in the patrol starts it.
  engine::Routine Hide(engine::Ref<MazeRoom> room);
  // After a quarter of a second the room's navigation obstacles stop
  // blocking. Nothing in the patrol starts it.
  engine::Routine UnblockRoom(engine::Ref<MazeRoom> room);
  // One more catch of a hidden player, kept in the stored settings; the
  // locker search chance follows on the next respawn.
  void IncrementLockerCatchTimes();

  // ---- chase and catch
  // Stops every routine and chases; LookForPlayer calls it on detection.
  void OnPlayerDetected();
  // Follows the player until the catch, a caught player, or the player out
  // of sight for longer than lostTime (then a search from the player's cell).
  engine::Routine Chase();
  void FollowPlayer();
  // Once per capture: marks the player caught, tells its listeners, silences
  // the chase music, ends the level's play (GameOver) and deactivates the
  // enemy until ResetAI.
  void CatchPlayer();
  // A short laugh when the enemy comes into the player's close view.
  void Boo();
  // Plays one of `sounds` other than the one played last from that list,
  // which must hold two clips or more.
  void Laugh(std::vector<engine::ClipRef>& sounds);
  // Restarts the chase music's fade-out from its present volume.
  void FadeChaseMusic();
  engine::Routine FadeMusic();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnTriggerEnter(engine::Collider& other) override;
  void OnTriggerStay(engine::Collider& other) override;
  void OnTriggerExit(engine::Collider& other) override;

 private:
  // The doorway volumes the enemy stands in. A doorway has one volume per
  // half, and stepping from one half into the other reports the stay in the
  // new half before the exit from the old one: a plain flag would drop out
  // of the door zone for that step.
  std::vector<engine::Ref<engine::Collider>> doorVolumes;
  // The point 0.2 in front of the cell's locker door.
  engine::Vec3 LockerFront(const MazeCell& cell) const;
  // One draw from allRooms until `fits`; one plain draw when nothing fits.
  template <class Fits>
  MazeRoom* DrawRoom(Fits fits) const;
};
