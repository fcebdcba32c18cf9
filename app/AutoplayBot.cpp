#include "app/AutoplayBot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/BotReading.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/flow/GameManager.hpp"
#include "game/flow/Timer.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr double kStuckSeconds = 3.0;   // no progress towards the target
constexpr int kTries = 3;               // stuck or refused this often: skip the target
constexpr double kSkipSeconds = 40.0;   // for this long
constexpr double kLongestHide = 20.0;       // seconds in a locker with the enemy outside

// For the log, in the order of AutoplayBot::Task.
constexpr const char* kTaskNames[] = {"none", "cabinet", "clock", "lock", "exit", "hide", "flee", "roam"};

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return engine::math::Length(Flat(a - b)); }

// The player's place in front of a cabinet or a clock, `out` from its
// place along its front; its forward axis points into it.
Vec3 FrontOf(const engine::Transform& t, float out) { return t.Position() - out * Flat(t.Forward()); }
constexpr float kCabinetFront = 0.25f;
constexpr float kClockFront = 0.45f;  // the clock's case stands further out

}  // namespace

void AutoplayBot::StepUpTo(Vec3 facing) {
  if (phaseFrames_ <= 8) return Push(facing, 0.4f);
  Lift();
  phase_ = 2;
  phaseFrames_ = 0;
}

// ---- what it sees

void AutoplayBot::Forget() {
  Lift();
  task_ = Task::None;
  cabinet_.Reset();
  clock_.Reset();
  locker_.Reset();
  roam_.Reset();
  clockTimes_.clear();
  clocksRead_.clear();
  skipped_.clear();
  visited_.clear();
  lock_.Reset();
  exit_.Reset();
}

void AutoplayBot::Observe() {
  if (manager_ != level_) {
    // A new level (the first, or a reload after the last life).
    Forget();
    NewLevel();
    level_ = manager_;
  }
  if (me_) {
    if (MazeCell* cell = me_->GetPlayerCell()) visited_.insert({cell->coordinates.x, cell->coordinates.z});
  }
  Count(*world_, me_, manager_, kTaskNames[static_cast<int>(task_)]);
}

bool AutoplayBot::InDanger() const {
  const RipperAI* enemy = RipperAI::instance;
  if (!enemy || !enemy->sceneObject().ActiveInHierarchy() || !me_) return false;
  // Chasing, or its eyes are on the player already.
  if (enemy->isChasing || enemy->playerSeeTime > 0) return true;
  // Close and coming: a person would not wait to be seen.
  return FlatDistance(enemy->transform().Position(), me_->Position()) < 1.5f;
}

float AutoplayBot::PathLength(Vec3 from, Vec3 to) const {
  engine::NavMeshHit a, b;
  engine::NavMeshPath path;
  if (!engine::NavMesh::SamplePosition(from, a, 0.6f) || !engine::NavMesh::SamplePosition(to, b, 0.6f) ||
      !engine::NavMesh::CalculatePath(a.position, b.position, path) || path.corners.empty()) {
    return std::numeric_limits<float>::infinity();
  }
  // A path that ends short of the target does not reach it.
  if (FlatDistance(path.corners.back(), b.position) > 0.2f) return std::numeric_limits<float>::infinity();
  float length = FlatDistance(from, path.corners.front());
  for (std::size_t i = 1; i < path.corners.size(); ++i) length += FlatDistance(path.corners[i - 1], path.corners[i]);
  return length;
}

// ---- tasks

void AutoplayBot::StartTask(Task task, Vec3 target, float near) {
  char line[120];
  std::snprintf(line, sizeof line, "bot: frame %lld: %s to %.2f %.2f", static_cast<long long>(world_->clock().frameCount),
                kTaskNames[static_cast<int>(task)], target.x, target.z);
  engine::Log::Debug(line);
  task_ = task;
  phase_ = 0;
  phaseFrames_ = 0;
  target_ = target;
  near_ = near;
  bestDistance_ = std::numeric_limits<double>::infinity();
  lastProgress_ = world_->clock().gameTime;
  nudgeFrames_ = 0;
  stucks_ = 0;
}

void AutoplayBot::EndTask(bool done) {
  engine::Log::Debug("bot: task ends " + std::string(done ? "done" : "failed") + " in phase " + std::to_string(phase_));
  const void* what = cabinet_ ? static_cast<const void*>(cabinet_.Get())
                     : clock_  ? static_cast<const void*>(clock_.Get())
                     : roam_   ? static_cast<const void*>(roam_.Get())
                               : nullptr;
  if (!done && what && ++tries_ >= kTries) {
    skipped_.push_back({what, world_->clock().gameTime + kSkipSeconds});
    tries_ = 0;
  }
  if (done) {
    tries_ = 0;
    lastDone_ = world_->clock().gameTime;
  }
  Lift();
  task_ = Task::None;
  cabinet_.Reset();
  clock_.Reset();
  locker_.Reset();
  roam_.Reset();
  lock_.Reset();
  exit_.Reset();
}

void AutoplayBot::Nudge() {
  const float a = random_.Range(0.0f, 6.2831853f);
  nudge_ = {std::cos(a), 0, std::sin(a)};
  nudgeFrames_ = 20;
}

AutoplayBot::Walk AutoplayBot::WalkStep(float near) {
  const Vec3 at = me_->Position();
  const float left = FlatDistance(target_, at);
  if (left < near) return Walk::Arrived;
  const double now = world_->clock().gameTime;
  if (left + 0.05 < bestDistance_) {
    bestDistance_ = left;
    lastProgress_ = now;
  }
  if (nudgeFrames_ > 0) {
    --nudgeFrames_;
    Push(nudge_, 1);
    return Walk::Walking;
  }
  if (now - lastProgress_ > kStuckSeconds) {
    lastProgress_ = now;
    bestDistance_ = std::numeric_limits<double>::infinity();
    engine::Log::Debug("bot: stuck at " + std::to_string(at.x) + " " + std::to_string(at.z) + ", " + std::to_string(left) + " from the target");
    if (++stucks_ > 2) return Walk::Stuck;
    Nudge();
    return Walk::Walking;
  }
  Vec3 next = target_;
  engine::NavMeshHit a, b;
  engine::NavMeshPath path;
  if (engine::NavMesh::SamplePosition(at, a, 0.6f) && engine::NavMesh::SamplePosition(target_, b, 0.6f) &&
      engine::NavMesh::CalculatePath(a.position, b.position, path) && path.corners.size() > 1) {
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
      next = path.corners[i];
      if (FlatDistance(path.corners[i], at) > 0.05f) break;
    }
    // The mesh keeps off the walls by the agents' radius: the last stretch
    // to a point nearer a wall is walked straight.
    if (FlatDistance(next, path.corners.back()) < 0.01f) next = target_;
  }
  // Slow on the last stretch so the player stops where it was going. Away
  // from a chase it creeps: softer steps carry less far to the enemy.
  const float pace = (task_ == Task::Flee || task_ == Task::Hide) ? 1.0f : creep_;
  Push(next - at, std::clamp(left * 3.0f, 0.35f, pace));
  return Walk::Walking;
}

void AutoplayBot::ChooseShelter() {
  const RipperAI* enemy = RipperAI::instance;
  const Vec3 at = me_->Position();
  const Vec3 them = enemy ? enemy->transform().Position() : at;
  // The cells that put the most path between the enemy and the player,
  // among a few candidates picked by straight distance.
  std::vector<std::pair<float, Vec3>> candidates;
  for (MazeCell* c : world_->FindObjectsOfType<MazeCell>()) {
    const Vec3 p = c->Position();
    const float d = FlatDistance(p, at);
    if (d < 2.5f || d > 9) continue;
    candidates.push_back({FlatDistance(p, them) - d, p});
  }
  std::sort(candidates.begin(), candidates.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  if (candidates.size() > 10) candidates.resize(10);
  float bestScore = -std::numeric_limits<float>::infinity();
  bool found = false;
  Vec3 goal = at;
  for (const auto& [score, p] : candidates) {
    const float mine = PathLength(at, p);
    if (!std::isfinite(mine)) continue;
    // Not past the enemy.
    engine::NavMeshPath path;
    bool past = false;
    if (engine::NavMesh::CalculatePath(at, p, path)) {
      for (const Vec3& c : path.corners) past = past || FlatDistance(c, them) < 1.0f;
    }
    if (past) continue;
    const float theirs = PathLength(them, p);
    const float s2 = (std::isfinite(theirs) ? theirs : 20.0f) - 0.6f * mine + random_.Range(0.0f, 0.3f);
    if (s2 > bestScore) {
      bestScore = s2;
      goal = p;
      found = true;
    }
  }
  if (found) {
    StartTask(Task::Flee, goal, 0.3f);
    return;
  }
  // Cornered: carry on with the level.
}

bool AutoplayBot::HideFromPatrol() {
  // The enemy walks near without having seen the player: into a locker
  // close by, one the enemy is further from, until it has passed. Not
  // during a chase: the enemy searches the locker it saw the player go
  // into.
  const RipperAI* enemy = RipperAI::instance;
  if (!enemy || !enemy->sceneObject().ActiveInHierarchy() || enemy->isChasing) return false;
  // It searches the lockers it passes the more often the more players it
  // has found in them: past a few, a locker is a trap.
  if (enemy->checkChance >= 0.25f) return false;
  const Vec3 at = me_->Position();
  const Vec3 them = enemy->transform().Position();
  if (FlatDistance(them, at) > 3.5f) return false;
  // Coming this way: the player lies within its view's half-angle.
  if (engine::math::Angle(Flat(enemy->transform().Forward()), Flat(at - them)) > 60.0f) return false;
  Locker* best = nullptr;
  float bestLength = 2.0f;
  for (Locker* l : world_->FindObjectsOfType<Locker>()) {
    if (!l->enterPosition) continue;
    const Vec3 p = l->enterPosition->Position();
    const float mine = PathLength(at, p);
    if (mine >= bestLength || PathLength(them, p) < mine + 1.5f) continue;
    bestLength = mine;
    best = l;
  }
  if (!best) return false;
  Lift();
  StartTask(Task::Hide, best->enterPosition->Position(), 0.08f);
  locker_ = best;
  return true;
}

void AutoplayBot::ChooseTask() {
  const double now = world_->clock().gameTime;
  std::erase_if(skipped_, [now](const auto& s) { return s.second < now; });
  auto isSkipped = [&](const void* p) {
    return std::any_of(skipped_.begin(), skipped_.end(), [p](const auto& s) { return s.first == p; });
  };
  const Vec3 at = me_->Position();
  CandyLock* lock = nullptr;
  for (CandyLock* l : world_->FindObjectsOfType<CandyLock>(true)) lock = l;
  if (lock && lock->IsUnlocked()) {
    if (engine::SceneObject* exit = world_->FindByName("Exit", true)) {
      StartTask(Task::Exit, exit->transform().Position() - Flat(exit->transform().Forward()), 0.12f);
      exit_ = exit;
      return;
    }
  }
  const ItemManager* items = ItemManager::instance;
  if (!items || !items->IsDealt()) return;
  const int found = Inventory::instance ? Inventory::instance->CandiesCount : 0;
  const int wanted = static_cast<int>(items->candies.size());

  // The nearest unopened cabinet (while candies are missing) or unread
  // clock, along the paths: the house is explored room by room.
  float bestLength = std::numeric_limits<float>::infinity();
  // A target by the enemy waits: the button is held with the back to it.
  const RipperAI* enemy = RipperAI::instance;
  const bool enemyAbout = enemy && enemy->sceneObject().ActiveInHierarchy();
  auto cost = [&](Vec3 p) {
    float length = PathLength(at, p);
    if (enemyAbout && FlatDistance(enemy->transform().Position(), p) < 3.0f) length += 15.0f;
    return length;
  };
  Cabinet* bestCabinet = nullptr;
  Clock* bestClock = nullptr;
  if (found < wanted) {
    // Those in rooms not yet seen too: the walk there shows them.
    for (Cabinet* c : world_->FindObjectsOfType<Cabinet>(true)) {
      if (c->IsOpen || isSkipped(c)) continue;
      if (!c->sceneObject().ActiveSelf()) continue;  // switched off by the deal
      const float length = cost(FrontOf(c->transform(), kCabinetFront));
      if (length < bestLength) {
        bestLength = length;
        bestCabinet = c;
      }
    }
  }
  for (Clock* c : world_->FindObjectsOfType<Clock>(true)) {
    if (isSkipped(c) || std::find(clocksRead_.begin(), clocksRead_.end(), c) != clocksRead_.end()) continue;
    if (c->transform().Position().y < -5) continue;  // parked, not dealt
    const float length = cost(FrontOf(c->transform(), kClockFront));
    if (length < bestLength) {
      bestLength = length;
      bestClock = c;
      bestCabinet = nullptr;
    }
  }
  if (bestClock) {
    StartTask(Task::Clock, FrontOf(bestClock->transform(), kClockFront), 0.08f);
    clock_ = bestClock;
    return;
  }
  if (bestCabinet) {
    StartTask(Task::Cabinet, FrontOf(bestCabinet->transform(), kCabinetFront), 0.08f);
    cabinet_ = bestCabinet;
    return;
  }
  if (lock && found >= wanted) {
    StartTask(Task::Lock, lock->tform->Position() + 0.45f * Flat(lock->tform->Forward()), 0.08f);
    lock_ = lock;
    return;
  }
  // Nothing known to do (everything skipped for now, or behind rooms not
  // seen yet): on to the nearest cell not walked yet, else any.
  std::vector<MazeCell*> cells = world_->FindObjectsOfType<MazeCell>(true);
  if (cells.empty()) return;
  std::vector<std::pair<float, MazeCell*>> unseen;
  for (MazeCell* c : cells) {
    if (!visited_.count({c->coordinates.x, c->coordinates.z})) unseen.push_back({FlatDistance(c->Position(), at), c});
  }
  std::sort(unseen.begin(), unseen.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  if (unseen.size() > 12) unseen.resize(12);
  MazeCell* goal = nullptr;
  float goalLength = std::numeric_limits<float>::infinity();
  for (const auto& [d, c] : unseen) {
    const float length = cost(c->Position());
    if (length < goalLength && !isSkipped(c)) {
      goalLength = length;
      goal = c;
    }
  }
  if (!goal) goal = cells[static_cast<std::size_t>(random_.Range(0, static_cast<int32_t>(cells.size())))];
  StartTask(Task::Roam, goal->Position(), 0.3f);
  roam_ = goal;
}

void AutoplayBot::ReadClock(const Clock& clock) {
  clocksRead_.push_back(&clock);
  const ClockReading r = ReadClockFace(clock);
  if (r.candy) clockTimes_.push_back({r.candy, r.time});
}

void AutoplayBot::SolveLock(CandyLock& lock) {
  // What each candy's clock said; a candy whose clock was never seen is
  // put at the end.
  auto timeOf = [&](const Candy* c) {
    for (const auto& [candy, t] : clockTimes_) {
      if (candy == c) return t;
    }
    return 1000;
  };
  if (UIButton* pair = NextPairToFlip(lock, *me_, timeOf)) Press(ButtonCentre(*pair));
}

void AutoplayBot::RunTask() {
  ++phaseFrames_;
  // Tap and hold phases are driven by `phase_`; walking is phase 0.
  auto walked = [&]() {
    switch (WalkStep(near_)) {
      case Walk::Arrived:
        Lift();
        phase_ = 1;
        phaseFrames_ = 0;
        return true;
      case Walk::Stuck: EndTask(false); return false;
      case Walk::Walking: return false;
    }
    return false;
  };
  UIButton* use = me_->interactButton.Get();
  UIButton* look = me_->lookButton.Get();
  switch (task_) {
    case Task::None: return;
    case Task::Roam:
    case Task::Flee:
      // A chase that goes on after the run is met by another run.
      if (phase_ == 0 && walked()) EndTask(task_ == Task::Roam);
      return;
    case Task::Hide: {
      Locker* locker = locker_.Get();
      if (!locker) return EndTask(false);
      if (phase_ == 0) {
        phaseFrames_ = 0;
        walked();
        return;
      }
      // Into it, facing its door.
      if (me_->IsHidden) return EndTask(true);
      if (phaseFrames_ > 60) return EndTask(false);
      Push(-locker->FaceDirection(), 0.6f);
      return;
    }
    case Task::Cabinet:
    case Task::Clock: {
      const bool isCabinet = task_ == Task::Cabinet;
      engine::Transform* t = isCabinet ? (cabinet_ ? &cabinet_->transform() : nullptr)
                                       : (clock_ ? &clock_->transform() : nullptr);
      if (!t) return EndTask(false);
      if (isCabinet && cabinet_->IsOpen) {
        if (phase_ == 3) ++tally_.cabinetsOpened;
        return EndTask(true);
      }
      UIButton* button = isCabinet ? use : look;
      if (!button) return EndTask(false);
      switch (phase_) {
        case 0: phaseFrames_ = 0; walked(); return;
        case 1:  // step up to its face, so the player turns to it
          return StepUpTo(Flat(t->Forward()));
        case 2:  // the button grows in
          if (ButtonShown(*button)) {
            Press(ButtonCentre(*button));
            phase_ = 3;
            phaseFrames_ = 0;
          } else if (phaseFrames_ > 90) {
            EndTask(false);
          }
          return;
        case 3:  // held
          if (isCabinet) {
            if (phaseFrames_ > 300) return EndTask(false);
          } else if (phaseFrames_ > 30) {
            if (clock_->viewCamera && clock_->viewCamera->ActiveSelf()) {
              ReadClock(*clock_);
              return EndTask(true);
            }
            return EndTask(false);
          }
          return;
      }
      return;
    }
    case Task::Lock: {
      CandyLock* lock = lock_.Get();
      if (!lock || !use) return EndTask(false);
      if (lock->IsUnlocked()) return EndTask(true);
      switch (phase_) {
        case 0: phaseFrames_ = 0; walked(); return;
        case 1:
          return StepUpTo(-Flat(lock->tform->Forward()));
        case 2:
          if (lock->Interacting) {
            phase_ = 4;
            phaseFrames_ = 0;
          } else if (ButtonShown(*use) && phaseFrames_ > 1) {
            Press(ButtonCentre(*use));
            phase_ = 3;
            phaseFrames_ = 0;
          } else if (phaseFrames_ > 90) {
            EndTask(false);
          }
          return;
        case 3:  // a tap
          Lift();
          phase_ = 2;
          return;
        case 4:  // the puzzle, a pair at a time
          if (!lock->Interacting) return EndTask(false);
          if (finger_.Down()) return Lift();
          if (phaseFrames_ < 3) return;
          SolveLock(*lock);
          phaseFrames_ = 0;
          return;
      }
      return;
    }
    case Task::Exit: {
      if (phase_ == 0) {
        phaseFrames_ = 0;
        walked();
        return;
      }
      engine::SceneObject* exit = exit_.Get();
      if (!exit || phaseFrames_ > 300) return EndTask(false);
      Push(Flat(exit->transform().Forward()), 1);
      return;
    }
  }
}

void AutoplayBot::Act(engine::Platform& platform, engine::World& world) {
  platform_ = &platform;
  world_ = &world;
  manager_ = GameManager::instance;
  engine::SceneObject* player = world.FindWithTag("Player");
  me_ = player ? player->GetComponent<PlayerMovement>() : nullptr;
  finger_.Attach(platform, world, me_);
  Observe();
  if (!me_ || tally_.escaped) {
    Lift();
    return;
  }
  const double now = world.clock().gameTime;
  // In a locker: out once the chase is over and the enemy is not at the
  // door, by lifting the finger and pushing again; out anyway after a long
  // wait, as the enemy may stand there for good.
  if (me_->IsHidden && !me_->IsCatched) {
    if (!wasHidden_) hiddenSince_ = now;
    wasHidden_ = true;
    task_ = Task::None;
    const RipperAI* enemy = RipperAI::instance;
    const bool near = enemy && enemy->sceneObject().ActiveInHierarchy() &&
                      (enemy->isChasing || FlatDistance(enemy->transform().Position(), me_->Position()) < 3.0f);
    const double waited = now - hiddenSince_;
    if (waited < 2.0 || (near && waited < kLongestHide)) {
      Lift();
    } else {
      Push({0, 0, 1}, 1);
    }
    return;
  }
  wasHidden_ = false;
  // Held (a grown level's intro, a catch, the walk into or out of a locker):
  // wait, as a person would.
  if (!me_->canControl || me_->IsCatched || (manager_ && manager_->IsPaused())) {
    Lift();
    if (me_->IsCatched) task_ = Task::None;
    return;
  }
  if (InDanger() && task_ != Task::Hide && task_ != Task::Flee) {
    Lift();
    ChooseShelter();
  } else if (task_ != Task::Hide && task_ != Task::Flee && world.clock().frameCount % 15 == 0) {
    HideFromPatrol();
  }
  if (task_ == Task::None) ChooseTask();
  if (task_ == Task::None) {
    Lift();
    return;
  }
  RunTask();
}

}  // namespace app
