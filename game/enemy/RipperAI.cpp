/*
 * Runs the enemy as routines that hand over to one another: an idle leads to a patrol walk or run,
 * which leads to another idle, a locker check or a room search. Sight of the player or a noise
 * stops them all and starts a chase or a run to the player's cell. Update refreshes the
 * measurements that the routines read, such as the player's distance and angle. Door triggers set
 * the door zone and move curRoom and prevRoom on, which steer the choice of the next room. A catch
 * switches the object off, and ResetAI puts it in a new cell and starts from idle.
 */
#include "game/enemy/RipperAI.hpp"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/DebugDraw.hpp"
#include "engine/core/Error.hpp"
#include "engine/core/Random.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/storage/Settings.hpp"
#include "engine/core/Log.hpp"
#include "game/enemy/RespawnPlacement.hpp"
#include "game/flow/GameManager.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/HideSpot.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeDoor.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

RipperAI* RipperAI::instance = nullptr;

namespace {

// Path corners lie on the floor, where a ray would graze the seams between
// floor tiles; the door-ahead rays go at knee height instead.
const Vec3 kDoorRayLift{0, 0.25f, 0};

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void RipperAI::Awake() { instance = this; }

// Clears the pointer only while it still points here, so an enemy that has taken it over since
// keeps it.
void RipperAI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void RipperAI::Start() {
  engine::SceneObject* p = world().FindWithTag("Player");
  if (!p) throw engine::MissingReference("The enemy found no object tagged \"Player\".");
  playerT = p->transform();
  player = p->GetComponent<PlayerMovement>();
  // The rooms are copied once, so the maze must have its rooms by now; with an empty list any
  // later draw of a room throws.
  allRooms.clear();
  if (Maze::instance) {
    for (MazeRoom* r : Maze::instance->GetRooms()) allRooms.push_back(*r);
  }
  // Distance, angle, sight angle and detect time are set before Idle starts, because its first
  // step already calls LookForPlayer, which reads them.
  DoPlayerCalculations();
  curSeeAngle = seeAngle.min;
  curDetectTime = detectTime.max;
  // Its first step runs now, before UpdateLocation has set curRoom.
  idleRoutine = StartRoutine(Idle(true, -1, 1));
  UpdateLocation();
  path.ClearCorners();
  lockerCatchTimes = engine::Settings::GetFloat(kCatchesKey, 0);
  // Three saved locker catches give a chance of 0.3 that a locker on the way is opened; at ten the
  // chance is 1.
  checkChance = lockerCatchTimes / 10;
}

void RipperAI::Update() {
  const float dt = engine::Time::DeltaTime();
  engine::NavMeshAgent& a = *agent;
  // Closes the fraction speedSmooth * dt of the gap to the wanted speed: from 1 towards 3 with a
  // fraction of 0.25 gives 1.5. The clamp makes a long frame land on the wanted speed instead of
  // passing it.
  currentSpeed += (speed - currentSpeed) * Clamp01(speedSmooth * dt);
  a.speed = currentSpeed;

  const float velocity = engine::math::Length(a.velocity());
  if (animator) {
    animator->SetFloat("speed", velocity);
    // The value the previous frame left: the crouch lags by a frame.
    animator->SetBool("crouch", IsGoingDoor);
  }
  // Near a standstill the velocity gives no steady direction, so the present heading is kept.
  if (velocity > 0.45f) SetLookDirection(a.velocity(), turnSpeed);
  DoPlayerCalculations();
  if (!a.IsActiveAndEnabled()) return;

  // At most one new path is computed per frame; when frames last longer than 0.01 s, each one
  // computes a path. The door test below reads its corners.
  elapsed += dt;
  if (elapsed > 0.01f) {
    elapsed -= 0.01f;
    engine::NavMesh::CalculatePath(tform().Position(), a.destination(), engine::NavMesh::AllAreas, path);
  }

  // Goes along the path leg by leg and stops at the first leg whose ray strikes a door. The ray
  // does not end at the next corner, so the 0.65 limit, measured from the enemy, is what rules out
  // distant doors. The speed test keeps an enemy that is standing or barely moving from counting
  // as on its way through.
  IsGoingDoor = false;
  for (std::size_t i = 0; i + 1 < path.corners.size(); ++i) {
    const Vec3 from = path.corners[i] + kDoorRayLift;
    const Vec3 along = path.corners[i + 1] - path.corners[i];
    if (engine::math::Length(along) < 1e-6f) continue;
    engine::RaycastHit hit;
    const bool struck = engine::Physics::Raycast(from, along, hit, engine::kInfiniteDistance, engine::kDefaultRaycastLayers);
    if (!struck || !hit.collider->sceneObject().CompareTag("Door")) {
      engine::DebugDraw::Line(path.corners[i], path.corners[i + 1], engine::Color(1, 0, 0));
      continue;
    }
    engine::DebugDraw::Line(path.corners[i], path.corners[i + 1], engine::Color(0, 0, 1));
    doorDistance = engine::math::Distance(tform().Position(), hit.point);
    IsGoingDoor = velocity > walkSpeed * 0.5f && doorDistance < 0.65f;
    break;
  }
}

// Returns the first open cabinet of the current room within 80 degrees of the eyes' direction, or
// null. Walls in between are not considered.
Cabinet* RipperAI::CheckCabinets() const {
  MazeRoom* room = curRoom.Get();
  if (!room) return nullptr;
  for (const auto& cabinet : room->roomCabinets) {
    if (!cabinet) continue;
    const Vec3 v = cabinet->GetPosition() - tform().Position();
    if (engine::math::Angle(eyes->Forward(), v) < 80 && cabinet->IsOpen) return cabinet.Get();
  }
  return nullptr;
}

// Refreshes what the sight tests, the chase and the catch read. The vector starts at the enemy's
// own position, while the angle is taken against the direction of its eyes.
void RipperAI::DoPlayerCalculations() {
  PlayerVector = playerT->Position() - tform().Position();
  const Vec3 forward = eyes->Forward();
  const double root = std::sqrt(static_cast<double>(glm::dot(forward, forward)) *
                                static_cast<double>(glm::dot(PlayerVector, PlayerVector)));
  // The angle is the arc cosine of the dot product over the product of the lengths, in degrees: a
  // ratio of 0.5 gives 60. A vector of almost no length would mean dividing by zero, so it counts
  // as straight ahead.
  if (root < 1e-15) {
    playerAngle = 0;
  } else {
    // Rounding can push the ratio just past 1 or -1, where acos has no result.
    const double c = std::clamp(static_cast<double>(glm::dot(forward, PlayerVector)) / root, -1.0, 1.0);
    playerAngle = static_cast<float>(std::acos(c)) * 57.29578f;
  }
  playerDistance = engine::math::Length(PlayerVector);
}

// Casts from the eyes towards the player's head and asks what is struck first: anything not tagged
// "Head" blocks the view. A hidden player stays unseen even when the ray gets through.
bool RipperAI::IsPlayerVisible() const {
  const Vec3 origin = eyes->Position();
  const Vec3 w = player->head->Position() - origin;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(origin, w, hit, seeDistance, engine::kDefaultRaycastLayers)) return false;
  return hit.collider->sceneObject().CompareTag("Head") && !player->IsHidden;
}

// Sight has to last without a break, because playerSeeTime adds up the frames in view and drops to
// zero on the first one out of view. With a detect time of 0.5 s, two looks of 0.4 s with a gap
// between them detect nothing. The ray comes last, after the cheaper distance and angle tests.
void RipperAI::LookForPlayer() {
  if (playerDistance < seeDistance && playerAngle < curSeeAngle && IsPlayerVisible()) {
    playerSeeTime += engine::Time::DeltaTime();
    if (!isChasing && playerSeeTime >= curDetectTime) {
      isChasing = true;
      playerSeeTime = 0;
      OnPlayerDetected();
    }
    return;
  }
  playerSeeTime = 0;
}

// A turn_speed of 0 turns at once; otherwise each call closes a fraction of the remaining turn, so
// the turning slows as it nears the direction. A direction too short to normalise becomes the zero
// vector.
void RipperAI::SetLookDirection(Vec3 direction, float turn_speed) {
  const float length = engine::math::Length(direction);
  direction = length > 1e-5f ? direction / length : Vec3(0, 0, 0);
  lookRotation = engine::math::LookRotation(direction, engine::math::kUp);
  if (turn_speed == 0) {
    tform().SetRotation(lookRotation);
    return;
  }
  const float t = Clamp01(turnSpeed * engine::Time::DeltaTime());
  tform().SetRotation(engine::math::Lerp(tform().Rotation(), lookRotation, t));
}

// Called again each frame on the move, so that speed and reach follow the door zone as it changes.
// In a doorway the smaller catch distance applies, and the player must be nearer to be caught.
void RipperAI::CheckForDoor(float door_speed, float move_speed) {
  if (IsDoorZone) {
    SetConstantSpeed(door_speed);
    curCatchDistance = catchDistance.min;
  } else {
    SetConstantSpeed(move_speed);
    curCatchDistance = catchDistance.max;
  }
}

// Stepping into a doorway and back out on the same side leaves both rooms as they were. Finding no
// room underfoot counts as a change, so curRoom can become empty.
void RipperAI::UpdateLocation() {
  MazeRoom* now = GetCurrentRoom();
  if (now == curRoom.Get()) return;
  prevRoom = curRoom;
  curRoom = now ? engine::Ref<MazeRoom>(*now) : engine::Ref<MazeRoom>();
}

// Stops the old routines before the new idle, so that none of them goes on steering the enemy. A
// locker catch counted since the last start takes effect here through checkChance, and the player
// is measured from the new position before Idle's first step looks for it.
void RipperAI::ResetAI() {
  StopAllRoutines();
  if (animator) animator->Rebind();
  tform().SetPosition(GetCellPosition(RespawnCell()));
  sceneObject().SetActive(true);
  // A catch in a doorway took the enemy out without a trigger exit: it is
  // in no doorway now.
  IsDoorZone = false;
  doorVolumes.clear();
  checkChance = lockerCatchTimes / 10;
  DoPlayerCalculations();
  idleRoutine = StartRoutine(Idle(true, -1, 1));
}

void RipperAI::OnTriggerEnter(engine::Collider& other) {
  if (other.sceneObject().CompareTag("Noize")) CheckNoize();
}

void RipperAI::OnTriggerStay(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Door")) return;
  IsDoorZone = true;
  // This callback repeats while the contact lasts, so a volume already listed is not added again.
  // The list is needed because doorways can overlap: leaving one must not end the door zone while
  // another still holds the enemy.
  for (const auto& v : doorVolumes) {
    if (v.Get() == &other) return;
  }
  doorVolumes.push_back(other);
}

void RipperAI::OnTriggerExit(engine::Collider& other) {
  if (!other.sceneObject().CompareTag("Door")) return;
  // Stepping out of a doorway is what moves curRoom on.
  UpdateLocation();
  // A volume switched off while the enemy stood in it ends without an exit.
  std::erase_if(doorVolumes, [&other](const engine::Ref<engine::Collider>& v) {
    return !v || v.Get() == &other || !v->IsActiveAndEnabled();
  });
  IsDoorZone = !doorVolumes.empty();
}

// ---- rooms and cells

MazeCell* RipperAI::GetCurrentCell() const {
  // Without a GameManager the ray has no layer to hit, and the result is null, as it is when no
  // ground lies within 1 unit below.
  const engine::LayerMask ground = GameManager::instance ? GameManager::instance->groundLayer : engine::kNoLayers;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(tform().Position(), -engine::math::kUp, hit, 1.0f, ground)) return nullptr;
  return hit.collider->sceneObject().GetComponentInParent<MazeCell>();
}

MazeRoom* RipperAI::GetCurrentRoom() const {
  MazeCell* cell = GetCurrentCell();
  return cell ? cell->room.Get() : nullptr;
}

// Draws rooms until one fits, which gives each fitting room the same chance; the number of draws
// from the shared generator therefore varies. Checking first that some room fits keeps the loop
// from running forever. When none does, the first room drawn is returned, so callers get a room
// that breaks their condition rather than null.
template <class Fits>
MazeRoom* RipperAI::DrawRoom(Fits fits) const {
  if (allRooms.empty()) throw engine::IndexOutOfRange("The enemy knows no rooms.");
  const bool any = std::any_of(allRooms.begin(), allRooms.end(), [&](const auto& r) { return fits(r.Get()); });
  auto& random = engine::Random::Shared();
  const auto count = static_cast<int32_t>(allRooms.size());
  for (;;) {
    MazeRoom* r = allRooms[static_cast<std::size_t>(random.Range(0, count))].Get();
    if (!any || fits(r)) return r;
  }
}

// Prefers the room the enemy stands in, provided it has a second cell to go to. This sets curRoom
// directly and leaves prevRoom alone, unlike UpdateLocation.
MazeRoom* RipperAI::GetRoom() {
  MazeCell* cell = GetCurrentCell();
  if (cell && cell->room) {
    curRoom = cell->room;
    if (curRoom->cells.size() > 1) return curRoom.Get();
  }
  return GetOtherRoom();
}

MazeRoom* RipperAI::GetOtherRoom() const {
  MazeRoom* current = curRoom.Get();
  return DrawRoom([current](MazeRoom* r) { return r != current; });
}

// The current room can be drawn too, and in a maze of nothing but trap rooms the result is a trap
// room.
MazeRoom* RipperAI::GetNonTrapRoom() const {
  return DrawRoom([](MazeRoom* r) { return r && !r->isTrapRoom; });
}

MazeCell& RipperAI::RespawnCell() const {
  std::vector<MazeRoom*> rooms;
  for (const auto& r : allRooms) rooms.push_back(r.Get());
  PlayerMovement* p = player.Get();
  // Read from the maze when the ground ray misses, so that the player's
  // room is never taken for none and handed to the enemy.
  MazeCell* playerCell = p ? CellNear(rooms, p->GetPlayerCell(), p->Position()) : nullptr;
  // Only a positive respawnDistance brings in the step count. Otherwise a random cell of any room
  // but the player's serves, and of any room at all when the player's is unknown.
  if (playerCell && respawnDistance > 0) {
    if (MazeCell* far = PickRespawnCell(rooms, *playerCell, respawnDistance)) return *far;
  }
  MazeRoom* playerRoom = playerCell ? playerCell->room.Get() : nullptr;
  MazeRoom& room = *DrawRoom([playerRoom](MazeRoom* r) { return playerRoom == nullptr || r != playerRoom; });
  return room.GetRandomCell();
}

MazeRoom* RipperAI::GetNonPlayerRoom() const {
  PlayerMovement* p = player.Get();
  return DrawRoom([p](MazeRoom* r) {
    MazeRoom* playerRoom = p ? p->GetPlayerRoom() : nullptr;
    return playerRoom == nullptr || r != playerRoom;
  });
}

namespace {

// A room's doors lie on its side; the other cell is beyond.
MazeRoom* RoomBeyond(const MazeDoor* door) {
  MazeCell* other = door ? door->otherCell.Get() : nullptr;
  return other ? other->room.Get() : nullptr;
}

}  // namespace

// Picks a room behind one of the current room's doors, avoiding the way back. A single door means
// a dead end, so the enemy heads for a random room that is no trap, wherever it lies. With doors
// to A and B and A as the previous room, draws repeat until B comes up.
MazeRoom* RipperAI::GetNextRoom(MazeRoom* previous_room, MazeRoom* current_room) const {
  if (!previous_room || !current_room) return GetOtherRoom();
  const auto& doors = current_room->roomDoors;
  if (doors.size() == 1) return GetNonTrapRoom();
  // A room without doors leads nowhere: any other room will do.
  if (doors.empty()) return GetOtherRoom();
  const bool any = std::any_of(doors.begin(), doors.end(), [&](const auto& d) {
    MazeRoom* beyond = RoomBeyond(d.Get());
    return beyond && beyond != previous_room;
  });
  auto& random = engine::Random::Shared();
  const auto count = static_cast<int32_t>(doors.size());
  // When a door leads somewhere new, the loop draws until it finds one. When none does, the first
  // draw settles it: either back to the previous room, or to another room if nothing lies beyond
  // that door.
  for (;;) {
    MazeRoom* beyond = RoomBeyond(doors[static_cast<std::size_t>(random.Range(0, count))].Get());
    if (beyond && (!any || beyond != previous_room)) return beyond;
    if (!any && !beyond) return GetOtherRoom();
  }
}

// Needs curRoom to be set, which RunTo checks before the call. Nearness is the straight line to
// the door's centre, so the door the enemy came in by may win; on a tie the earlier door in the
// list does.
MazeRoom* RipperAI::GetClosestNeighbourRoom() const {
  const auto& doors = curRoom->roomDoors;
  if (doors.size() < 2) return GetNonTrapRoom();
  const Vec3 here = tform().Position();
  std::vector<std::pair<float, const MazeDoor*>> byDistance;
  for (const auto& d : doors) {
    const MazeDoor* door = d.Get();
    byDistance.emplace_back(engine::math::Distance(here, door->center->Position()), door);
  }
  std::stable_sort(byDistance.begin(), byDistance.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  MazeRoom* beyond = RoomBeyond(byDistance.front().second);
  return beyond ? beyond : GetNonTrapRoom();
}

Vec3 RipperAI::GetCellPosition(const MazeCell& cell) const {
  const Vec3 position = cell.Position();
  engine::NavMeshHit hit;
  // Walks and runs end within 0.1 of their target, so a centre further than that from the walkable
  // mesh might never be reached. The nearest mesh point within 3 units takes its place.
  if (engine::NavMesh::SamplePosition(position, hit, 0.1f)) return position;
  if (engine::NavMesh::SamplePosition(position, hit, 3.0f)) return hit.position;
  return position;
}

// The cell must have a locker; callers ask IsLockerRoot first.
Vec3 RipperAI::LockerFront(const MazeCell& cell) const {
  return cell.Position() + cell.locker->FaceDirection() * 0.2f;
}

// ---- patrol

void RipperAI::StartPatrol() {
  auto& random = engine::Random::Shared();
  MazeRoom* next = nullptr;
  if (curRoom && curRoom->isTrapRoom) {
    next = GetNextRoom(prevRoom.Get(), curRoom.Get());
  } else {
    // Both values are drawn whichever branch follows. The odds are about 25% for GetRoom, 25% for
    // the player's room, 10% for any other room and 40% for the next room through a door: 0.7 and
    // 0.3 pick the player's room, 0.3 and 0.9 another room.
    const float a = random.Value();
    const float b = random.Value();
    if (a > 0.5f && b > 0.5f) {
      next = GetRoom();
    } else if (a > 0.5f) {
      next = player ? player->GetPlayerRoom() : nullptr;
      // No ground under the player: any other room.
      if (!next) next = GetOtherRoom();
    } else if (b > 0.8f) {
      next = GetOtherRoom();
    } else {
      next = GetNextRoom(prevRoom.Get(), curRoom.Get());
    }
  }
  engine::Ref<MazeCell> target = next->GetRandomCellExcept(GetCurrentCell());
  // A trap room is entered at a run only while the player is not in a trap room itself. The chance
  // is drawn only when running is allowed.
  bool mayRun = !next->isTrapRoom;
  if (!mayRun) {
    MazeRoom* playerRoom = player ? player->GetPlayerRoom() : nullptr;
    mayRun = !(playerRoom && playerRoom->isTrapRoom);
  }
  if (mayRun && random.Value() < runChance) {
    runRoutine = StartRoutine(RunTo(target, false));
    return;
  }
  walkRoutine = StartRoutine(WalkTo(target));
}

// A negative index draws a random idle state. The wait is the state's time multiplied by
// idle_time_mult, so 4 s at 0.5 lasts 2 s. It counts on idleTimer, which is not cleared here but
// by the walk, run, hide and chase routines when they begin.
engine::Routine RipperAI::Idle(bool do_patrol, int index, float idle_time_mult) {
  if (index < 0) index = engine::Random::Shared().Range(0, static_cast<int32_t>(idleStates.size()));
  const IdleState& state = idleStates.at(static_cast<std::size_t>(index));
  idleIndex = index;
  if (animator) animator->SetFloat("idle", static_cast<float>(state.index));
  const float idleTime = state.time() * idle_time_mult;
  outViewTimer = 0;
  FadeChaseMusic();
  while (idleTimer < idleTime) {
    if (player && player->IsCatched) co_return;
    idleTimer += engine::Time::DeltaTime();
    LookForPlayer();
    CheckCabinets();
    co_await engine::NextFrame();
  }
  if (do_patrol) StartPatrol();
}

// Needs a target cell. At a locker cell one draw against checkChance decides between stopping in
// front of the locker to open it and walking to the cell as usual.
engine::Routine RipperAI::WalkTo(engine::Ref<MazeCell> target_cell) {
  FadeChaseMusic();
  idleTimer = outViewTimer = 0;
  SetConstantSpeed(walkSpeed);
  MazeCell& cell = *target_cell;
  const bool lockerRoot = cell.IsLockerRoot();
  if (lockerRoot) checkLocker = engine::Random::Shared().Value() < checkChance;
  Vec3 target;
  if (lockerRoot && checkLocker) {
    if (animator) animator->SetFloat("idle", 3);
    target = LockerFront(cell);
  } else {
    target = GetCellPosition(cell);
  }
  agent->SetDestination(target);
  while (engine::math::Distance(tform().Position(), target) > 0.1f) {
    // A chase has its own routine by now, started when LookForPlayer detected the player, so this
    // one leaves without starting an idle.
    if ((player && player->IsCatched) || isChasing) co_return;
    IsShifting = true;
    LookForPlayer();
    CheckForDoor(sneakSpeed, walkSpeed);
    co_await engine::NextFrame();
  }
  if (lockerRoot && checkLocker) {
    co_await StartRoutine(CheckLocker(cell.locker));
    idleRoutine = StartRoutine(Idle(true, 2, 0.5f));
    co_return;
  }
  idleRoutine = StartRoutine(Idle(true, -1, 1));
}

// Runs to the cell and then chooses what follows: with check_room a search, otherwise an idle or
// one more run, depending on roomChecksCounter. As in WalkTo, a locker is opened only on a lucky
// draw.
engine::Routine RipperAI::RunTo(engine::Ref<MazeCell> target_cell, bool check_room) {
  idleTimer = 0;
  MazeCell& cell = *target_cell;
  const bool lockerRoot = cell.IsLockerRoot();
  Vec3 target;
  if (lockerRoot) {
    checkLocker = engine::Random::Shared().Value() < checkChance;
    if (checkLocker) {
      if (animator) animator->SetFloat("idle", 3);
      target = LockerFront(cell);
    } else {
      // Past the locker, to the far neighbour.
      target = GetCellPosition(cell.GetFarestNeighbourCell(tform().Position()));
    }
  } else {
    target = GetCellPosition(cell);
  }
  agent->SetDestination(target);
  FadeChaseMusic();
  while (engine::math::Distance(tform().Position(), target) > 0.1f) {
    if ((player && player->IsCatched) || isChasing) co_return;
    IsShifting = false;
    LookForPlayer();
    CheckForDoor(sneakSpeed, chaseSpeed);
    co_await engine::NextFrame();
  }
  if (lockerRoot && checkLocker) {
    co_await StartRoutine(CheckLocker(cell.locker));
    idleRoutine = StartRoutine(Idle(true, 2, 0.5f));
    co_await idleRoutine;
  }
  auto& random = engine::Random::Shared();
  if (check_room) {
    const float v = random.Value();
    // Four times in five the search covers the room the player is in at the moment of arrival, not
    // the one it was in when the run began. The upper bound of Range is exclusive, so there are 1
    // to 3 checks.
    MazeRoom* room = v > 0.8f ? GetRoom() : (player ? player->GetPlayerRoom() : nullptr);
    const int32_t checks = random.Range(1, 4);
    roomCheckRoutine = StartRoutine(CheckRoom(room ? engine::Ref<MazeRoom>(*room) : engine::Ref<MazeRoom>(), checks));
    co_await roomCheckRoutine;
    co_return;
  }
  // Nonzero means that a search is still counting down or that the onward run below has been made;
  // either way the run ends in an idle.
  if (roomChecksCounter != 0) {
    idleRoutine = StartRoutine(Idle(true, -1, 1));
    co_return;
  }
  // The first run after a search heads on through the nearest door.
  MazeRoom* next = nullptr;
  if (curRoom) {
    next = curRoom->isTrapRoom ? GetNextRoom(prevRoom.Get(), curRoom.Get()) : GetClosestNeighbourRoom();
  } else {
    next = GetOtherRoom();
  }
  // The counter turns to -1 after the new run has started, so that when this run arrives in a
  // later frame it idles instead of running on again.
  runRoutine = StartRoutine(RunTo(next->GetRandomCell(), false));
  roomChecksCounter = -1;
}

// ---- search

void RipperAI::CheckNoize() {
  // A chase, a catch or hiding makes the enemy ignore noises. Otherwise it drops what it was doing
  // and runs to the player's cell, not to the centre of the noise.
  if (isChasing || (player && player->IsCatched) || IsHiding) return;
  // Heard off the floor (falling into the exit): there is no cell to run to.
  MazeCell* cell = player ? player->GetPlayerCell() : nullptr;
  if (!cell) return;
  StopAllRoutines();
  roomChecksCounter = 0;
  const double now = engine::Time::GameTime();
  // lastLaughTime holds the earliest time for the next laugh: one at 20 s with a delay of 8 stores
  // 28, and noises before then bring the enemy silently.
  if (now > lastLaughTime) {
    Laugh(engine::Random::Shared().Value() > 0.5f ? laughSFX : laughShortSFX);
    lastLaughTime = static_cast<float>(now) + laughDelay.Value();
  }
  runRoutine = StartRoutine(RunTo(*cell, true));
}

engine::Routine RipperAI::CheckRoom(engine::Ref<MazeRoom> room, int checks_count) {
  co_await engine::Seconds(0.1f);
  // No room to search (the player off the floor): the search ends here.
  if (!room || room->cells.empty()) {
    roomChecksCounter = 0;
    co_return;
  }
  // A room with fewer cells than checks gets a single run: with 3 checks, a room of 2 cells is
  // visited once and a room of 5 three times.
  if (static_cast<int>(room->cells.size()) < checks_count) {
    roomChecksCounter = 1;
  } else {
    roomChecksCounter = checks_count;
    if (roomChecksCounter <= 0) co_return;
  }
  for (;;) {
    MazeCell& cell = room->GetRandomCellExcept(GetCurrentCell());
    runRoutine = StartRoutine(RunTo(cell, false));
    // Waits for each run to finish before counting it, so two runs of one search do not compete
    // for the agent's destination.
    co_await runRoutine;
    co_await engine::Seconds(0.5f);
    if (--roomChecksCounter <= 0) co_return;
  }
}

// Hiding widens the sight angle and shortens the detect time, so a lurking enemy notices the
// player sooner. Both must change together with the flag.
void RipperAI::SetHindingState(bool value) {
  IsHiding = value;
  if (animator) animator->SetBool("hide", value);
  curSeeAngle = value ? seeAngle.max : seeAngle.min;
  curDetectTime = value ? detectTime.min : detectTime.max;
}

// Halts the agent, turns to the locker and opens it. The catch relies on playerDistance from the
// latest measurement, and a player who is not hidden is not caught here.
engine::Routine RipperAI::CheckLocker(engine::Ref<Locker> locker) {
  co_await engine::Seconds(0.15f);
  Locker& target = *locker;
  agent->SetVelocity(Vec3(0, 0, 0));
  // Into the locker, at once.
  SetLookDirection(-target.FaceDirection(), 0);
  target.Intreract(false);
  // Whichever locker the player is in: close enough is caught.
  if (player->IsHidden && playerDistance < 0.6f) {
    CatchPlayer();
    co_return;
  }
  co_await engine::Seconds(1);
}

// Walks to the room's hide spot, which must exist, then watches from there until IsHiding is
// cleared. Detecting the player on the way or at the spot hands over to the chase.
engine::Routine RipperAI::Hide(engine::Ref<MazeRoom> room) {
  idleTimer = outViewTimer = 0;
  SetConstantSpeed(walkSpeed);
  engine::Ref<HideSpot> spot = room->GetHideSpot();
  const Vec3 target = spot->Position();
  agent->SetDestination(target);
  while (engine::math::Distance(tform().Position(), target) > 0.1f) {
    engine::Log::Debug("GO TO HIDE SPOT");
    if ((player && player->IsCatched) || isChasing) co_return;
    IsShifting = true;
    LookForPlayer();
    CheckForDoor(sneakSpeed, walkSpeed);
    co_await engine::NextFrame();
  }
  IsShifting = false;
  SetHindingState(true);
  for (;;) {
    if (!IsHiding) {
      // If only the flag was cleared, this also restores the sight angle, detect time and
      // animator.
      SetHindingState(false);
      engine::Log::Debug("END HIDE");
      co_return;
    }
    engine::Log::Debug("HIDING");
    LookForPlayer();
    SetLookDirection(spot->normal, turnSpeed);
    co_await engine::NextFrame();
  }
}

engine::Routine RipperAI::UnblockRoom(engine::Ref<MazeRoom> room) {
  co_await engine::Seconds(0.25f);
  room->BlockDoors(false);
}

// Saved at once, but checkChance keeps its old value until ResetAI or the next Start.
void RipperAI::IncrementLockerCatchTimes() {
  lockerCatchTimes += 1;
  engine::Settings::SetFloat(kCatchesKey, lockerCatchTimes);
}

// ---- chase and catch

void RipperAI::OnPlayerDetected() {
  // Walks, runs and searches must end before the chase begins, or they would go on setting the
  // speed and destination. Leaving the hiding state also brings back the normal sight angle.
  StopAllRoutines();
  roomChecksCounter = 0;
  if (IsHiding) SetHindingState(false);
  chaseRoutine = StartRoutine(Chase());
}

// Follows until the player is within reach, then catches. Being near is not enough for a player
// behind a wall, who must also be seen; a hidden player is caught on distance alone.
engine::Routine RipperAI::Chase() {
  idleTimer = 0;
  lostTime = lostPlayerTime.Value();
  SetConstantSpeed(chaseSpeed);
  for (;;) {
    IsShifting = false;
    if (player->IsCatched) co_return;
    if (playerDistance > curCatchDistance) {
      FollowPlayer();
    } else if (IsPlayerVisible() || player->IsHidden) {
      CatchPlayer();
      co_return;
    }
    co_await engine::NextFrame();
  }
}

// Steers the chase for one frame, handles laughter and music, and gives up once the player has
// been out of sight for longer than lostTime.
void RipperAI::FollowPlayer() {
  const float dt = engine::Time::DeltaTime();
  const float now = static_cast<float>(engine::Time::GameTime());
  CheckForDoor(sneakSpeed, chaseSpeed);
  chaseTime += dt;
  if (now > lastPlayerPositionUpdate) {
    agent->SetDestination(playerT->Position());
    // Out of sight, the enemy goes on the last place it knew, checked less often.
    lastPlayerPositionUpdate = now + outViewTimer / 10;
  }
  if ((playerDistance > 1 && playerDistance < 1.5f) || chaseTime > 1.5f) {
    engine::AudioSource* music = source.Get();
    if (music && music->isPlaying()) {
      if (music->volume < chaseSFX.volume) music->volume += (chaseSFX.volume - music->volume) * Clamp01(dt * 0.1f);
    } else if (music) {
      if (!musicRoutine.IsEmpty()) StopRoutine(musicRoutine);
      if (player->SpeedFactor() > 0.95f) {
        // The draw repeats each frame while the music is silent, so failing it puts a laugh off by
        // a frame rather than cancelling it.
        if (engine::Random::Shared().Value() > 0.3f && now > lastLaughTime) {
          lastLaughTime = now + laughDelay.min;
          Laugh(laughSFX);
        }
      }
      if (chaseTime > 5) Extensions::Play(*music, chaseSFX, 0.1f);
    }
  }
  if (IsPlayerVisible()) {
    outViewTimer = 0;
  } else {
    outViewTimer += dt;
  }
  if (outViewTimer > lostTime && isChasing) {
    // Cleared before the new run starts, because RunTo leaves its loop as soon as it sees
    // isChasing. Chase never tests this flag itself, so stopping the routines is what ends it.
    isChasing = false;
    outViewTimer = 0;
    chaseTime = 0;
    StopAllRoutines();
    MazeCell* cell = player->GetPlayerCell();
    if (cell) {
      runRoutine = StartRoutine(RunTo(*cell, true));
    } else {
      // Lost off the floor: nowhere to search, so back to the patrol.
      idleRoutine = StartRoutine(Idle(true, -1, 1));
    }
  }
}

void RipperAI::CatchPlayer() {
  PlayerMovement& p = *player;
  if (p.IsCatched) return;
  if (p.IsHidden) IncrementLockerCatchTimes();
  // Set before the event and GameOver, so that their handlers see a caught player and a second
  // call returns at the top. The locker catch is counted first, and switching the object off comes
  // last.
  p.IsCatched = true;
  p.onPlayerCatched.Invoke();
  isChasing = false;
  tform().SetRotation(engine::math::LookRotation(PlayerVector, engine::math::kUp));
  if (engine::AudioSource* music = source.Get()) {
    music->volume = 0;
    music->Stop();
  }
  if (GameManager::instance) GameManager::instance->GameOver();
  sceneObject().SetActive(false);
}

// Laughs at a player who is within 1.5 units and in plain view. It shares lastLaughTime with the
// laughs at noises and in the chase, so each of them delays the others.
void RipperAI::Boo() {
  if (engine::math::Length(PlayerVector) > 1.5f || !(playerAngle < curSeeAngle) || !IsPlayerVisible()) return;
  const double now = engine::Time::GameTime();
  if (now > lastLaughTime) {
    Laugh(laughShortSFX);
    lastLaughTime = static_cast<float>(now) + laughDelay.Value();
  }
}

// Slot 0 holds the clip played last and is left out of the draw, so no clip plays twice running.
// From A, B, C a draw of 2 plays C and leaves C, B, A; the next draw is between B and A. This
// reorders the caller's list.
void RipperAI::Laugh(std::vector<engine::ClipRef>& sounds) {
  if (sounds.size() < 2) throw engine::IndexOutOfRange("A laugh list needs two clips or more.");
  const int32_t i = engine::Random::Shared().Range(1, static_cast<int32_t>(sounds.size()));
  laughSoundIndex = i;
  const auto index = static_cast<std::size_t>(i);
  if (engine::AudioSource* s = laughSource.Get()) {
    s->clip = sounds[index];
    s->Play();
  }
  std::swap(sounds[index], sounds[0]);
}

// Stops a fade already under way, so two of them never write the volume together; the new one
// starts from the volume reached.
void RipperAI::FadeChaseMusic() {
  if (!musicRoutine.IsEmpty()) StopRoutine(musicRoutine);
  musicRoutine = StartRoutine(FadeMusic());
}

engine::Routine RipperAI::FadeMusic() {
  engine::Ref<engine::AudioSource> music = source;
  if (!music) co_return;
  float t = 0;
  const float start = music->volume;
  // The volume falls in a straight line from where it stood: from 0.4 over 2 s, it is 0.3 after
  // 0.5 s. A duration of 0 skips the loop, and with it the division, and stops the music at once.
  while (t < chaseMusicFadeDuration) {
    t += engine::Time::DeltaTime();
    music->volume = start * (1 - Clamp01(t / chaseMusicFadeDuration));
    co_await engine::NextFrame();
  }
  music->Stop();
}
