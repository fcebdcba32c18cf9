/*
 * Plays the game through one finger, deciding from what has been on the screen or in the ears for
 * at least the reaction time. Each Act records the frame in Look, picks the delayed sighting of
 * the enemy in UpdateBelief, then flees, chooses a task or carries on with the one it has.
 * ChooseTask and Flee hand a target to StartTask, RunTask takes it through numbered phases, and
 * EndTask lifts the finger and clears it. Routes run only over cells and openings the bot has
 * learned, which NewLevelSeen forgets when the level changes.
 */
#include "app/NoviceBot.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "app/BotReading.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/navigation/NavMesh.hpp"
#include "engine/platform/Platform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/enemy/RipperRoomDetector.hpp"
#include "game/enemy/RunSteps.hpp"
#include "game/flow/GameManager.hpp"
#include "game/interactables/Cabinet.hpp"
#include "game/interactables/CandyLock.hpp"
#include "game/interactables/Clock.hpp"
#include "game/interactables/Inventory.hpp"
#include "game/interactables/InventoryItem.hpp"
#include "game/interactables/ItemManager.hpp"
#include "game/interactables/Locker.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/MazeCellEdge.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIButton.hpp"

namespace app {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kFearDistance = 4.0f;    // the enemy this near, seen or heard: run
constexpr double kCalmSeconds = 3.0;     // neither seen nor heard this long: the run is over
constexpr double kStuckSeconds = 3.0;    // no progress towards the target
constexpr int kTries = 3;                // failed this often: the target waits
constexpr double kSkipSeconds = 40.0;    // for this long
constexpr double kRethink = 0.5;         // seconds between second thoughts while exploring
constexpr double kFleeRethink = 1.0;     // and while running
constexpr float kAimWander = 8.0f;       // degrees either side the stick's direction drifts
constexpr float kCabinetFront = 0.25f;
constexpr float kClockFront = 0.45f;

// Indexed by the numeric value of a Task, so the order here must follow the enum's.
constexpr const char* kTaskNames[] = {"none", "cabinet", "clock", "lock", "exit", "explore", "flee", "roam"};

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return engine::math::Length(Flat(a - b)); }
// A point `out` units from the thing on the side its forward axis points away from. A player
// standing there faces the thing by looking along its forward axis, which is how RunTask turns
// them.
Vec3 FrontOf(const engine::Transform& t, float out) { return t.Position() - out * Flat(t.Forward()); }
std::pair<int, int> Key(IntVector2 c) { return {c.x, c.z}; }

}  // namespace

// ---- what it knows

bool NoviceBot::KnowsCell(IntVector2 c) const {
  auto it = cells_.find(Key(c));
  // `since` is when the cell was first seen; until the reaction time has passed the cell counts as
  // unknown.
  return it != cells_.end() && now_ - it->second.since >= kReaction;
}

int NoviceBot::KnownCells() const {
  int n = 0;
  for (const auto& [key, k] : cells_) n += now_ - k.since >= kReaction ? 1 : 0;
  return n;
}

bool NoviceBot::Knows(const void* thing) const { return Known(thing); }

bool NoviceBot::Known(const void* thing) const {
  auto it = seen_.find(thing);
  return it != seen_.end() && now_ - it->second >= kReaction;
}

// Null for a cell not seen, seen too recently or whose object is gone, so a non-null result can be
// used for its position and openings at once.
const NoviceBot::KnownCell* NoviceBot::Cell(IntVector2 c) const {
  auto it = cells_.find(Key(c));
  if (it == cells_.end() || now_ - it->second.since < kReaction || !it->second.cell) return nullptr;
  return &it->second;
}

IntVector2 NoviceBot::CellOf(Vec3 p) const {
  const Vec3 d = (p - origin_) / spacing_;
  return {static_cast<int32_t>(std::lround(d.x)), static_cast<int32_t>(std::lround(d.z))};
}

// Everything learned belongs to one level, and the maps and lists hold pointers into it, so all of
// them are emptied together. The time of the last sighting goes far into the past, so the enemy of
// the old level does not count as recent.
void NoviceBot::NewLevelSeen() {
  finger_.Lift();
  NewLevel();
  listed_ = false;
  playing_ = false;
  cabinets_.clear();
  clocks_.clear();
  lockers_.clear();
  lock_.Reset();
  exit_.Reset();
  cells_.clear();
  seen_.clear();
  clocksRead_.clear();
  clockTimes_.clear();
  skipped_.clear();
  sightings_.clear();
  belief_ = Sighting{};
  lastPerceived_ = -1e9;
  task_ = Task::None;
  thing_ = nullptr;
}

bool NoviceBot::OnScreen(Vec3 p) const {
  if (!haveCamera_) return false;
  const engine::Vec4 clip = viewProjection_ * engine::Vec4(p, 1);
  // A point at or behind the camera has no useful place in the picture, and dividing by its w
  // would mirror it into view or divide by zero.
  if (clip.w <= 1e-4f) return false;
  const float x = clip.x / clip.w, y = clip.y / clip.w;
  return x >= -1 && x <= 1 && y >= -1 && y <= 1;
}

// emplace leaves an existing entry alone, so seeing a thing again does not restart its reaction
// time.
void NoviceBot::See(const void* thing) { seen_.emplace(thing, now_); }

// Learning happens in a fixed order: camera, list of things, grid measure, cells, things in view,
// enemy. OnScreen needs the camera part first, and CellOf needs the grid measure before any
// position is turned into a cell.
void NoviceBot::Look() {
  // The camera that draws the picture (the bot acts between frames, so ask
  // this world's drawing, not the current one).
  const engine::Camera* cam = world_->GetSystem<engine::RenderSystem>().DrawingCamera();
  haveCamera_ = cam != nullptr;
  if (cam) {
    aspect_ = static_cast<float>(platform_->DrawableWidth()) / static_cast<float>(std::max(1, platform_->DrawableHeight()));
    viewProjection_ = cam->ProjectionMatrix(aspect_) * cam->ViewMatrix();
  }
  Maze* maze = Maze::instance;
  if (!maze) return;
  // The level's things, once it has dealt them.
  if (!listed_ && maze->isComplete && ItemManager::instance && ItemManager::instance->IsDealt()) {
    // Listed once per level. Being listed is not being known: a thing has to pass through `look`
    // below before Known can answer true for it.
    listed_ = true;
    for (Cabinet* c : world_->FindObjectsOfType<Cabinet>(true)) cabinets_.push_back(c);
    for (Clock* c : world_->FindObjectsOfType<Clock>(true)) clocks_.push_back(c);
    for (Locker* l : world_->FindObjectsOfType<Locker>(true)) lockers_.push_back(l);
    for (CandyLock* l : world_->FindObjectsOfType<CandyLock>(true)) lock_ = l;
    exit_ = world_->FindByName("Exit", true);
  }
  // The grid: where cell (0, 0) would be and how far apart cells lie.
  if (cells_.empty()) {
    // Two cells of the same row are enough to measure the grid: columns 1 and 4 lying 6 units
    // apart give a spacing of 2. This is measured again on each call until the first cell has been
    // learned, and then stays fixed.
    MazeCell* a = nullptr;
    MazeCell* b = nullptr;
    for (auto& room : maze->rooms) {
      if (!room) continue;
      for (auto& c : room->cells) {
        if (!c) continue;
        if (!a) {
          a = c.Get();
        } else if (c->coordinates.z == a->coordinates.z && c->coordinates.x != a->coordinates.x) {
          b = c.Get();
          break;
        }
      }
      if (b) break;
    }
    if (a && b) spacing_ = FlatDistance(a->Position(), b->Position()) / static_cast<float>(std::abs(b->coordinates.x - a->coordinates.x));
    // Steps back from cell `a` to where cell (0, 0) lies, the origin that CellOf divides from.
    if (a) origin_ = a->Position() - Vec3(a->coordinates.x * spacing_, 0, a->coordinates.z * spacing_);
  }
  // The grown maze's intro shows it whole from high above, too fast and far
  // to learn: it learns from the picture once it has been given control.
  if (me_->canControl) playing_ = true;
  // `playing_` stays set until the next level, so losing control for a while does not stop the
  // learning. Before it is set no sightings are recorded either, and the belief stays empty.
  if (!haveCamera_ || !playing_) return;
  for (auto& room : maze->rooms) {
    if (!room) continue;
    for (auto& ref : room->cells) {
      MazeCell* c = ref.Get();
      if (!c || !c->sceneObject().ActiveInHierarchy()) continue;
      auto known = cells_.find(Key(c->coordinates));
      // A cell seen while the maze still grows shows the sides it has so far.
      if (known != cells_.end() && known->second.sides == 4) continue;
      if (!OnScreen(c->Position())) continue;
      // Inserting into a std::map leaves its iterators valid, so `known` still equals end() below
      // for a cell just added. Only then is `since` stamped; reading a cell's sides again does not
      // delay it a second time.
      KnownCell& k = known != cells_.end() ? known->second : cells_[Key(c->coordinates)];
      if (known == cells_.end()) {
        k.cell = c;
        k.since = now_;
      }
      // The sides are read afresh each time: bit d of `open` is set for a passage in direction d
      // with a cell beyond it, so passages in directions 0 and 2 give 1 + 4 = 5. Once `sides`
      // reaches 4 the cell is complete and is skipped from then on.
      k.open = 0;
      k.sides = 0;
      for (int d = 0; d < 4; ++d) {
        const MazeCellEdge* e = c->edges[static_cast<std::size_t>(d)].Get();
        if (!e) continue;
        ++k.sides;
        if (dynamic_cast<const MazePassage*>(e) && e->otherCell) k.open |= static_cast<uint8_t>(1 << d);
      }
    }
  }
  auto look = [&](const engine::Transform& t, const void* thing) {
    if (!seen_.count(thing) && t.sceneObject().ActiveInHierarchy() && OnScreen(t.Position())) See(thing);
  };
  for (auto& c : cabinets_) {
    if (c) look(c->transform(), c.Get());
  }
  for (auto& c : clocks_) {
    if (c) look(c->transform(), c.Get());
  }
  for (auto& l : lockers_) {
    if (l) look(l->transform(), l.Get());
  }
  if (lock_ && lock_->tform) look(*lock_->tform, lock_.Get());
  if (exit_) look(exit_->transform(), exit_.Get());

  // The enemy: in the picture and drawn, or its running steps or chase
  // music in the ears.
  Sighting s;
  // A sighting is stored on every pass, even with no enemy perceived. Those empty ones are what
  // later tell the belief that the enemy has gone from view.
  s.at = now_;
  if (RipperAI* enemy = RipperAI::instance; enemy && enemy->sceneObject().ActiveInHierarchy()) {
    const Vec3 p = enemy->transform().Position();
    const RipperRoomDetector* detector = RipperRoomDetector::instance;
    const bool drawn = !detector || !detector->invisible;
    bool heard = false;
    if (const RunSteps* steps = enemy->sceneObject().GetComponent<RunSteps>()) {
      // Steps count as heard only while their source plays and `delta` is above 0.05; no distance
      // is tested here.
      heard = steps->stepSource && steps->stepSource->isPlaying() && steps->delta > 0.05f;
    }
    s.chaseMusic = enemy->source && enemy->source->isPlaying() && enemy->source->volume > 0.05f;
    s.perceived = (drawn && OnScreen(p + Vec3(0, 0.5f, 0))) || heard;
    // The position is filled in even when the enemy is not perceived; UpdateBelief takes it over
    // only when it is.
    s.position = p;
  }
  sightings_.push_back(s);
}

void NoviceBot::UpdateBelief() {
  // What reaches its decisions: the newest sighting at least kReaction old.
  while (sightings_.size() > 1 && now_ - sightings_[1].at >= kReaction) sightings_.pop_front();
  // The front is now the newest sighting old enough to act on, and the later ones wait their turn.
  // For example, with a reaction time of 0.3 and sightings at 1.0, 1.1 and 1.2, the front at time
  // 1.45 is the one from 1.1.
  if (sightings_.empty() || now_ - sightings_.front().at < kReaction) {
    belief_ = Sighting{};
    return;
  }
  belief_ = sightings_.front();
  if (belief_.perceived) {
    // Takes the time of the sighting, not the present, so the calm period in Act is counted from
    // when the enemy was really perceived.
    lastPerceived_ = belief_.at;
    lastEnemyAt_ = belief_.position;
  }
}

// ---- ways over what it knows

std::map<std::pair<int, int>, int> NoviceBot::Distances(IntVector2 from) const {
  // Breadth first from `from`, so the first count a cell gets is its fewest steps. Unknown cells
  // are never queued, which is why `k` below needs no null test. An unknown start gives an empty
  // map.
  std::map<std::pair<int, int>, int> d;
  if (!Cell(from)) return d;
  std::deque<IntVector2> open{from};
  d[Key(from)] = 0;
  while (!open.empty()) {
    const IntVector2 c = open.front();
    open.pop_front();
    const KnownCell* k = Cell(c);
    for (int dir = 0; dir < 4; ++dir) {
      if (!(k->open & (1 << dir))) continue;
      const IntVector2 n = c + MazeDirections::ToIntVector2(static_cast<MazeDirection>(dir));
      if (!Cell(n) || d.count(Key(n))) continue;
      d[Key(n)] = d[Key(c)] + 1;
      open.push_back(n);
    }
  }
  return d;
}

std::vector<IntVector2> NoviceBot::Route(IntVector2 from, IntVector2 to) const {
  // Back from the goal along falling distances.
  const auto d = Distances(to);
  std::vector<IntVector2> route;
  // No known way gives an empty route. Otherwise the route holds both ends, so route[0] is the
  // start and route[1] the next cell; when `from` equals `to` it has one entry.
  if (!d.count(Key(from))) return route;
  IntVector2 c = from;
  route.push_back(c);
  while (!(c == to)) {
    const KnownCell* k = Cell(c);
    bool stepped = false;
    for (int dir = 0; dir < 4 && !stepped; ++dir) {
      if (!(k->open & (1 << dir))) continue;
      const IntVector2 n = c + MazeDirections::ToIntVector2(static_cast<MazeDirection>(dir));
      auto it = d.find(Key(n));
      // Each step must lower the distance by exactly one, so a start 3 steps away passes 2 and 1
      // and ends at 0. Of two equal ways the lower direction number is taken.
      if (it != d.end() && it->second == d.at(Key(c)) - 1) {
        c = n;
        stepped = true;
      }
    }
    // The distances were spread outwards from the goal, while this walk reads the openings from
    // the other side. If a cell has no known opening back along that way, there is no route.
    if (!stepped) return {};
    route.push_back(c);
  }
  return route;
}

// ---- deciding

bool NoviceBot::InDanger() const {
  // Chase music is enough at any distance; otherwise the enemy must be perceived and near. The
  // enemy's place is the delayed one, the player's is the present one.
  if (belief_.chaseMusic) return true;
  return belief_.perceived && FlatDistance(belief_.position, me_->Position()) < kFearDistance;
}

// Scores the known cells within reach and runs to the best. If none qualifies, a neighbouring cell
// farther from the enemy will do; if there is none of those either, the current task is left as it
// was.
void NoviceBot::Flee() {
  const MazeCell* here = me_->GetPlayerCell();
  if (!here) return;
  const auto mine = Distances(here->coordinates);
  const IntVector2 them = CellOf(lastEnemyAt_);
  const auto theirs = Distances(them);
  float best = -std::numeric_limits<float>::infinity();
  IntVector2 goal{0, 0};
  bool found = false;
  for (const auto& [key, steps] : mine) {
    // Nearer than 2 steps gains too little, and beyond 8 is not considered.
    if (steps < 2 || steps > 8) continue;
    const IntVector2 c{key.first, key.second};
    // Not past the enemy: no step of the way within a cell of it (along the
    // openings it knows), or nearer to it than here when it is that close.
    const auto route = Route(here->coordinates, c);
    // Steps from the enemy's last known cell. A cell it cannot reach over known openings counts as
    // infinitely far, as do all cells when the enemy's own cell is unknown.
    auto apart = [&](IntVector2 r) {
      auto it = theirs.find(Key(r));
      return it == theirs.end() ? std::numeric_limits<int>::max() : it->second;
    };
    const int now = apart(here->coordinates);
    bool past = false;
    // Starts at 1 because route[0] is the player's own cell. With the enemy 5 steps away now, each
    // step must stay at least 2 from it; with the enemy 1 step away, the limit drops to 1, so a
    // way out that comes no nearer is still allowed.
    for (std::size_t i = 1; i < route.size(); ++i) past = past || apart(route[i]) < std::min(now, 2);
    if (past) continue;
    auto t = theirs.find(key);
    const float far = t != theirs.end() ? static_cast<float>(t->second) : 12.0f;
    // A dead end it can see is a trap.
    const KnownCell* k = Cell(c);
    int ways = 0;
    for (int dir = 0; dir < 4; ++dir) ways += (k->open >> dir) & 1;
    // A cell 4 steps away and 6 from the enemy scores 6 - 2 = 4, or 0 if it is a dead end. The
    // random part, up to 0.5, varies the choice between cells of nearly equal worth.
    const float score = far - 0.5f * static_cast<float>(steps) - (ways <= 1 ? 4.0f : 0.0f) + random_.Range(0.0f, 0.5f);
    if (score > best) {
      best = score;
      goal = c;
      found = true;
    }
  }
  char line[160];
  std::snprintf(line, sizeof line, "novice: flee, the enemy %.2f away%s, %s", FlatDistance(lastEnemyAt_, me_->Position()),
                belief_.chaseMusic ? " and chasing" : "", found ? "a way out" : "no way out");
  engine::Log::Debug(line);
  if (!found) {
    // Cornered: through whichever opening of this cell leads farthest from it.
    const KnownCell* k = Cell(here->coordinates);
    // Starts from this cell's own distance, so only a neighbour that really lies farther away is
    // accepted.
    float farthest = FlatDistance(here->Position(), lastEnemyAt_);
    for (int dir = 0; k && dir < 4; ++dir) {
      if (!(k->open & (1 << dir))) continue;
      const KnownCell* n = Cell(here->coordinates + MazeDirections::ToIntVector2(static_cast<MazeDirection>(dir)));
      if (!n) continue;
      const float d = FlatDistance(n->cell->Position(), lastEnemyAt_);
      if (d > farthest) {
        farthest = d;
        goal = n->cell->coordinates;
        found = true;
      }
    }
    if (!found) return;
  }
  const KnownCell* k = Cell(goal);
  StartTask(Task::Flee, k->cell->Position(), 0.3f, nullptr);
}

// Begins a task at phase 0, the walk to `target`, which counts as reached within `near`. `thing`
// is what is used or visited there and what EndTask may put on the skip list; null means nothing
// is skipped.
void NoviceBot::StartTask(Task task, Vec3 target, float near, const void* thing) {
  char line[120];
  std::snprintf(line, sizeof line, "novice: frame %lld: %s to %.2f %.2f",
                static_cast<long long>(world_->clock().frameCount), kTaskNames[static_cast<int>(task)], target.x, target.z);
  engine::Log::Debug(line);
  // A second thought that keeps the target keeps its progress too, so a
  // target it cannot reach is still given up.
  const bool same = rethinking_ && task == rethought_ && FlatDistance(target, target_) < 0.05f;
  rethinking_ = false;
  task_ = task;
  thing_ = thing;
  phase_ = 0;
  phaseFrames_ = 0;
  phaseSince_ = now_;
  target_ = target;
  near_ = near;
  chosenAt_ = now_;
  if (same) return;
  // Infinity makes the first step of the walk count as progress, whatever the distance.
  bestDistance_ = std::numeric_limits<double>::infinity();
  lastProgress_ = now_;
  stucks_ = 0;
  nudgeFrames_ = 0;
}

// The only way a task is counted as done or failed. `tries_` is one count for whichever targets
// come up: the third failure with no success between them puts the thing then in hand on the skip
// list and starts the count again.
void NoviceBot::EndTask(bool done) {
  engine::Log::Debug(std::string("novice: ") + kTaskNames[static_cast<int>(task_)] + (done ? " done" : " failed") +
                     " in phase " + std::to_string(phase_));
  if (!done && thing_ && ++tries_ >= kTries) {
    skipped_.push_back({thing_, now_ + kSkipSeconds});
    tries_ = 0;
  }
  if (done) {
    tries_ = 0;
    lastDone_ = now_;
  }
  // This also lets go of a button that a phase was holding down.
  finger_.Lift();
  task_ = Task::None;
  thing_ = nullptr;
}

// The first choice that applies wins: the exit once the lock is open, the lock, the nearest
// cabinet or clock, the nearest edge of the known cells, then a cell not yet stood in. Returning
// without a StartTask leaves the task at None, and Act then lifts the finger.
void NoviceBot::ChooseTask() {
  std::erase_if(skipped_, [this](const auto& s) { return s.second < now_; });
  auto skipped = [&](const void* p) {
    return std::any_of(skipped_.begin(), skipped_.end(), [p](const auto& s) { return s.first == p; });
  };
  const MazeCell* here = me_->GetPlayerCell();
  if (!here || !Cell(here->coordinates)) return;
  const auto steps = Distances(here->coordinates);
  // The largest int stands for a place that cannot be reached over known cells, so it loses to any
  // reachable one.
  auto stepsTo = [&](Vec3 p) {
    auto it = steps.find(Key(CellOf(p)));
    return it == steps.end() ? std::numeric_limits<int>::max() : it->second;
  };
  CandyLock* lock = lock_.Get();
  const bool lockKnown = lock && Known(lock);
  if (lockKnown && lock->IsUnlocked() && exit_ && Known(exit_.Get())) {
    const engine::Transform& t = exit_->transform();
    // Aims one unit before the exit, against its forward axis; RunTask then pushes along that axis
    // from there.
    return StartTask(Task::Exit, t.Position() - Flat(t.Forward()), 0.12f, exit_.Get());
  }
  const ItemManager* items = ItemManager::instance;
  const int found = Inventory::instance ? Inventory::instance->CandiesCount : 0;
  const int wanted = items ? static_cast<int>(items->candies.size()) : 5;

  // The frontier: known cells with an opening to a cell not seen yet.
  int frontierSteps = std::numeric_limits<int>::max();
  Vec3 frontierTarget{0, 0, 0};
  const void* frontierCell = nullptr;
  for (const auto& [key, n] : steps) {
    const KnownCell* k = Cell({key.first, key.second});
    for (int dir = 0; dir < 4; ++dir) {
      if (!(k->open & (1 << dir))) continue;
      const IntVector2 next = IntVector2{key.first, key.second} + MazeDirections::ToIntVector2(static_cast<MazeDirection>(dir));
      // Strictly fewer steps are needed to replace the choice, so the nearest opening wins and the
      // first found is kept on a tie.
      if (Cell(next) || n >= frontierSteps || skipped(k->cell.Get())) continue;
      frontierSteps = n;
      const Vec3 step = Vec3(next.x - key.first, 0, next.z - key.second) * spacing_;
      // Goes past the border: with a spacing of 2 the target lies 1.4 from the known cell's
      // centre, while the border is at 1. The target's cell is therefore one the bot does not know
      // yet, which WalkStep allows for as the goal cell.
      frontierTarget = k->cell->Position() + 0.7f * step;
      frontierCell = k->cell.Get();
    }
  }
  bool allTimes = true;
  if (items) {
    for (const auto& c : items->candies) {
      allTimes = allTimes && std::any_of(clockTimes_.begin(), clockTimes_.end(), [&](const auto& t) { return t.first == c.Get(); });
    }
  }
  int unread = 0;
  int knownClocks = 0;
  for (auto& ref : clocks_) {
    if (ref && Known(ref.Get())) ++knownClocks;
    if (ref && Known(ref.Get()) && !clocksRead_.count(ref.Get())) ++unread;
  }
  // It goes with all the candies in hand and all their times read, or with some times missing once
  // there is neither a frontier nor an unread clock left. RunTask then sorts the unread candies
  // last and falls back on random pairs.
  if (lockKnown && found >= wanted && (allTimes || (!frontierCell && unread == 0)) && !skipped(lock)) {
    engine::Log::Debug("novice: to the lock with " + std::to_string(clockTimes_.size()) + " clocks read" +
                       (frontierCell ? "" : ", nothing left to explore") + "; cells known " + std::to_string(cells_.size()) + ", clocks known " + std::to_string(knownClocks) + " of " + std::to_string(clocks_.size()));
    // The player stands on the side the lock's forward axis points to, the opposite of FrontOf,
    // and so has to look against that axis.
    return StartTask(Task::Lock, lock->tform->Position() + 0.45f * Flat(lock->tform->Forward()), 0.08f, lock);
  }
  int best = std::numeric_limits<int>::max();
  Task task = Task::None;
  Vec3 target{0, 0, 0};
  const void* thing = nullptr;
  if (found < wanted) {
    for (auto& ref : cabinets_) {
      Cabinet* c = ref.Get();
      if (!c || c->IsOpen || !Known(c) || skipped(c) || !c->sceneObject().ActiveInHierarchy()) continue;
      const Vec3 p = FrontOf(c->transform(), kCabinetFront);
      const int s = stepsTo(p);
      if (s < best) {
        best = s;
        task = Task::Cabinet;
        target = p;
        thing = c;
      }
    }
  }
  for (auto& ref : clocks_) {
    Clock* c = ref.Get();
    if (!c || clocksRead_.count(c) || !Known(c) || skipped(c)) continue;
    const Vec3 p = FrontOf(c->transform(), kClockFront);
    const int s = stepsTo(p);
    // Less or equal, so at the same number of steps a clock is preferred to a cabinet.
    if (s <= best) {
      best = s;
      task = Task::Clock;
      target = p;
      thing = c;
    }
  }
  // A clock that cannot be reached can still have set `task`, since its count equals the starting
  // value of `best`; the second test refuses it.
  if (task != Task::None && best < std::numeric_limits<int>::max()) {
    return StartTask(task, target, 0.08f, thing);
  }
  if (frontierCell) return StartTask(Task::Explore, frontierTarget, 0.25f, frontierCell);
  // Nothing new in sight: the nearest known cell it has not stood in (what
  // lies at the picture's edges shows itself there), else any at random.
  const KnownCell* goal = nullptr;
  int goalSteps = std::numeric_limits<int>::max();
  std::vector<const KnownCell*> known;
  for (const auto& [key, n] : steps) {
    const KnownCell* k = Cell({key.first, key.second});
    known.push_back(k);
    // `stoodIn` is set in Act for the cell the player is in, so roaming works outwards through the
    // cells not yet visited.
    if (!k->stoodIn && n < goalSteps && !skipped(k->cell.Get())) {
      goalSteps = n;
      goal = k;
    }
  }
  if (known.empty()) return;
  if (!goal) goal = known[static_cast<std::size_t>(random_.Range(0, static_cast<int32_t>(known.size())))];
  StartTask(Task::Roam, goal->cell->Position(), 0.3f, goal->cell.Get());
}

// ---- the hand

void NoviceBot::Steer(Vec3 direction, float deflection) {
  // The aim drifts towards a fresh draw every half second or so.
  if (now_ >= aimErrorUntil_) {
    // The draw is only a goal; the line below closes a tenth of the gap on each call, so towards 8
    // degrees from 0 the error goes 0.8, 1.52 and so on, with no sudden jump of the stick.
    aimErrorGoal_ = random_.Range(-kAimWander, kAimWander);
    aimErrorUntil_ = now_ + random_.Range(0.3f, 0.7f);
  }
  aimError_ += (aimErrorGoal_ - aimError_) * 0.1f;
  const float a = engine::math::kDeg2Rad * aimError_;
  Vec3 d{direction.x * std::cos(a) - direction.z * std::sin(a), 0, direction.x * std::sin(a) + direction.z * std::cos(a)};
  // Not into a locker it has seen by the way: the push loses the part that
  // would face the player into it.
  const Vec3 at = me_->Position();
  for (auto& ref : lockers_) {
    Locker* l = ref.Get();
    if (!l || !Known(l) || !l->enterPosition || FlatDistance(l->enterPosition->Position(), at) > 0.9f) continue;
    const Vec3 in = -Flat(l->FaceDirection());
    // The tiny x keeps a zero push from being normalised as a zero vector.
    const float along = engine::math::Dot(engine::math::Normalized(Flat(d) + Vec3(1e-6f, 0, 0)), engine::math::Normalized(in));
    // A value above 0.5 means the push is within 60 degrees of the locker. Only the part towards
    // it is taken away: a push of (1, 0, 1) at a locker in direction (0, 0, 1) becomes (1, 0, 0),
    // and the player slides past.
    if (along > 0.5f) d = Flat(d) - engine::math::Dot(Flat(d), engine::math::Normalized(in)) * engine::math::Normalized(in);
  }
  finger_.Push(d, deflection);
}

// Moves the finger for one step of the walk and reports how it stands. The caller ends or advances
// the task; nothing here changes the phase.
NoviceBot::Walk NoviceBot::WalkStep() {
  const Vec3 at = me_->Position();
  const float left = FlatDistance(target_, at);
  if (left < near_) return Walk::Arrived;
  // Only a gain of more than 0.05 over the best distance so far counts, so trembling on the spot
  // does not pass for progress.
  if (left + 0.05 < bestDistance_) {
    bestDistance_ = left;
    lastProgress_ = now_;
  }
  if (nudgeFrames_ > 0) {
    --nudgeFrames_;
    finger_.Push(nudge_, 1);
    return Walk::Walking;
  }
  // The first two times without progress give a push in a random direction for 20 frames, to come
  // free of whatever holds the player. The third reports Stuck. The best distance is reset because
  // the push may lead away from the target.
  if (now_ - lastProgress_ > kStuckSeconds) {
    lastProgress_ = now_;
    bestDistance_ = std::numeric_limits<double>::infinity();
    if (++stucks_ > 2) return Walk::Stuck;
    const float a = random_.Range(0.0f, 6.2831853f);
    nudge_ = {std::cos(a), 0, std::sin(a)};
    nudgeFrames_ = 20;
    return Walk::Walking;
  }
  // Along the cells it knows to the one two steps ahead (or the target's),
  // the last metres by the mesh where that stays on known cells.
  const MazeCell* here = me_->GetPlayerCell();
  Vec3 aim = target_;
  const IntVector2 goalCell = CellOf(target_);
  if (here) {
    const auto route = Route(here->coordinates, goalCell);
    Vec3 local = target_;
    if (route.size() > 2) local = Cell(route[2])->cell->Position();
    // The plain aim, used when the mesh below gives no usable path: the next cell's centre, or the
    // target itself when it is in this cell or no route is known.
    aim = route.size() > 1 ? Cell(route[1])->cell->Position() : target_;
    engine::NavMeshHit a, b;
    engine::NavMeshPath path;
    if (engine::NavMesh::SamplePosition(at, a, 0.6f) && engine::NavMesh::SamplePosition(local, b, 0.6f) &&
        engine::NavMesh::CalculatePath(a.position, b.position, path) && path.corners.size() > 1) {
      bool onKnown = true;
      for (const Vec3& c : path.corners) {
        const IntVector2 cc = CellOf(c);
        // A mesh path may cut through cells the bot has not learned, and following it would use
        // knowledge it does not have. The goal cell is excepted because a frontier target lies in
        // an unknown one.
        onKnown = onKnown && (Cell(cc) || cc == goalCell);
      }
      if (onKnown) {
        // Corner 0 is the start. Corners within 0.05 are passed over, since a direction towards a
        // point almost underfoot means little.
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
          aim = path.corners[i];
          if (FlatDistance(path.corners[i], at) > 0.05f) break;
        }
        // The last corner is the target moved onto the mesh, up to 0.6 away. On the final stretch
        // the exact target replaces it, or the walk might never come within `near_`.
        if (FlatDistance(aim, path.corners.back()) < 0.01f && FlatDistance(local, target_) < 0.01f) aim = target_;
      }
    }
  }
  const bool using_ = task_ == Task::Cabinet || task_ == Task::Clock || task_ == Task::Lock || task_ == Task::Exit;
  // Slows down for things that need an exact stand: at 0.2 left the stick is at 0.6, from a third
  // of a unit on it is full, and it never falls below 0.35.
  const float deflection = using_ ? std::clamp(left * 3.0f, 0.35f, 1.0f) : 1.0f;
  Steer(aim - at, deflection);
  return Walk::Walking;
}

// One frame of the current task. For things that are used, phase 0 walks, 1 turns the player, 2
// waits for the button, 3 has it pressed, and 4 is the lock's puzzle. Phase limits are counted in
// frames, reaction times in game seconds.
void NoviceBot::RunTask() {
  ++phaseFrames_;
  auto walked = [&]() {
    // True only on the frame of arrival, when the phase has just become 1. A stuck walk ends the
    // task here, so callers have nothing left to do on false.
    switch (WalkStep()) {
      case Walk::Arrived:
        finger_.Lift();
        phase_ = 1;
        phaseFrames_ = 0;
        phaseSince_ = now_;
        return true;
      case Walk::Stuck: EndTask(false); return false;
      case Walk::Walking: return false;
    }
    return false;
  };
  auto next = [&](int phase) {
    engine::Log::Debug("novice: " + std::string(kTaskNames[static_cast<int>(task_)]) + " phase " + std::to_string(phase));
    phase_ = phase;
    phaseFrames_ = 0;
    phaseSince_ = now_;
  };
  // A short push towards what it will use turns the player to it.
  auto stepUp = [&](Vec3 facing) {
    // Frames 1 to 8 push; the ninth lifts the finger, which has to be free before it can press the
    // button in phase 2.
    if (phaseFrames_ <= 8) return finger_.Push(facing, 0.4f);
    finger_.Lift();
    next(2);
  };
  // A button is pressed once it has been in sight for the reaction time.
  auto pressWhenShown = [&](UIButton& button, int then) {
    if (!BotFinger::ButtonShown(button)) {
      // While the button is hidden the reaction time keeps starting over, but `phaseFrames_` runs
      // on, so the callers' limit of 120 frames still ends the wait.
      phaseSince_ = now_;
      return false;
    }
    if (now_ - phaseSince_ < kReaction) return false;
    finger_.Press(BotFinger::ButtonCentre(button));
    next(then);
    return true;
  };
  UIButton* use = me_->interactButton.Get();
  UIButton* look = me_->lookButton.Get();
  switch (task_) {
    case Task::None: return;
    case Task::Explore:
    case Task::Roam:
    case Task::Flee:
      if (phase_ == 0 && walked()) EndTask(true);
      return;
    case Task::Cabinet:
    case Task::Clock: {
      const bool isCabinet = task_ == Task::Cabinet;
      // `thing_` carries no type; it is the task that says which one it points to, so ChooseTask
      // must pair the Cabinet task with a Cabinet and the Clock task with a Clock.
      Cabinet* cabinet = isCabinet ? static_cast<Cabinet*>(const_cast<void*>(thing_)) : nullptr;
      Clock* clock = isCabinet ? nullptr : static_cast<Clock*>(const_cast<void*>(thing_));
      engine::Transform* t = isCabinet ? &cabinet->transform() : &clock->transform();
      // Tested ahead of the phases, so a cabinet that opens at any moment ends the task. It is
      // added to the tally only in phase 3, while the bot itself holds the button.
      if (isCabinet && cabinet->IsOpen) {
        if (phase_ == 3) ++tally_.cabinetsOpened;
        return EndTask(true);
      }
      UIButton* button = isCabinet ? use : look;
      if (!button) return EndTask(false);
      switch (phase_) {
        case 0: phaseFrames_ = 0; walked(); return;
        case 1: return stepUp(Flat(t->Forward()));
        case 2:
          if (!pressWhenShown(*button, 3) && phaseFrames_ > 120) EndTask(false);
          return;
        case 3:  // held
          if (isCabinet) {
            // The press is kept down until the test above finds the cabinet open, for 300 frames
            // at the most; EndTask then lifts the finger.
            if (phaseFrames_ > 300) return EndTask(false);
          } else if (phaseFrames_ > 45) {
            // After 45 frames of holding, the close-up must be on, otherwise there is no face to
            // read and the try has failed.
            if (clock->viewCamera && clock->viewCamera->ActiveSelf()) {
              // Marked as read even if the face names no candy, so the bot does not come back to
              // it. Only a reading with a candy enters the times.
              clocksRead_.insert(clock);
              const ClockReading r = ReadClockFace(*clock);
              if (r.candy) clockTimes_.push_back({r.candy, r.time});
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
        case 1: return stepUp(-Flat(lock->tform->Forward()));
        case 2:
          if (lock->Interacting) return next(4);
          if (!pressWhenShown(*use, 3) && phaseFrames_ > 120) EndTask(false);
          return;
        case 3:  // a tap
          // Lifts on the frame after the press and returns to phase 2, where either the puzzle has
          // begun or the button is awaited anew for the reaction time.
          finger_.Lift();
          phase_ = 2;
          phaseSince_ = now_;
          return;
        case 4: {  // the puzzle, a pair at a time, each after a look
          if (!lock->Interacting) return EndTask(false);
          // A pair button pressed on one frame is let go on the next, so each press is a separate
          // tap.
          if (finger_.Down()) return finger_.Lift();
          if (now_ - phaseSince_ < kReaction) return;
          auto timeOf = [&](const Candy* c) {
            for (const auto& [candy, t] : clockTimes_) {
              if (candy == c) return t;
            }
            // Larger than the times read from the clocks' marks, so a candy without a reading is
            // sorted to the far end, and two of them never ask to be flipped.
            return 1000;
          };
          if (lock->isFlipping) return;
          if (UIButton* pair = NextPairToFlip(*lock, *me_, timeOf)) {
            finger_.Press(BotFinger::ButtonCentre(*pair));
          } else if (now_ - phaseSince_ > 1.0) {
            // What it read gives no more flips and the lock stays shut: it
            // tries a pair at random.
            const auto pairs = LockPairs(*me_);
            engine::Log::Debug("novice: a pair at random of " + std::to_string(pairs.size()));
            if (!pairs.empty()) {
              const auto i = static_cast<std::size_t>(random_.Range(0, static_cast<int32_t>(pairs.size())));
              finger_.Press(BotFinger::ButtonCentre(*pairs[i]));
            }
          } else {
            // Leaves `phaseSince_` alone, so the second of waiting before a random pair can run
            // out.
            return;
          }
          phaseSince_ = now_;
          return;
        }
      }
      return;
    }
    case Task::Exit: {
      if (phase_ == 0) {
        // The walk is not limited in frames, as WalkStep gives up by itself; the limit of 300
        // below covers only the push through the exit.
        phaseFrames_ = 0;
        walked();
        return;
      }
      if (!exit_ || phaseFrames_ > 300) return EndTask(false);
      // No success is declared here: Act stops the bot once the tally says it has escaped.
      finger_.Push(Flat(exit_->transform().Forward()), 1);
      return;
    }
  }
}

// Called to play one frame. The finger is attached before anything can lift or press it, and a
// change of level is handled before Look, so nothing from the old level is mixed into the new one.
void NoviceBot::Act(engine::Platform& platform, engine::World& world) {
  platform_ = &platform;
  world_ = &world;
  now_ = world.clock().gameTime;
  manager_ = GameManager::instance;
  engine::SceneObject* player = world.FindWithTag("Player");
  me_ = player ? player->GetComponent<PlayerMovement>() : nullptr;
  finger_.Attach(platform, world, me_);
  // A different GameManager marks a new level, including the same scene loaded again.
  if (!level_ || level_.Get() != manager_) {
    NewLevelSeen();
    level_ = manager_;
  }
  Count(world, me_, manager_, kTaskNames[static_cast<int>(task_)]);
  if (!me_ || tally_.escaped) {
    finger_.Lift();
    return;
  }
  Look();
  UpdateBelief();
  if (const MazeCell* here = me_->GetPlayerCell()) {
    // Written straight to the map, so a cell counts as visited even while its reaction time is
    // still running.
    if (auto it = cells_.find(Key(here->coordinates)); it != cells_.end()) it->second.stoodIn = true;
  }

  if (me_->IsHidden && !me_->IsCatched) {
    if (!wasHidden_) hiddenSince_ = now_;
    wasHidden_ = true;
    task_ = Task::None;
    // Stays hidden for at least 2 seconds and for as long as the delayed belief has the enemy in
    // sight, in hearing or chasing; only then does it push the stick to come out.
    if (now_ - hiddenSince_ < 2.0 || belief_.perceived || belief_.chaseMusic) {
      finger_.Lift();
    } else {
      finger_.Push({0, 0, 1}, 1);
    }
    return;
  }
  wasHidden_ = false;
  if (!me_->canControl || me_->IsCatched || (manager_ && manager_->IsPaused())) {
    finger_.Lift();
    // Dropped without EndTask, so being caught does not count as a failed try at the thing it was
    // heading for.
    if (me_->IsCatched) task_ = Task::None;
    return;
  }
  if (InDanger()) {
    // It looks again every second on the run: the enemy has moved.
    if (task_ != Task::Flee || now_ - chosenAt_ > kFleeRethink) {
      // A button may still be held for the task being dropped, and the same finger is needed for
      // the stick.
      if (task_ != Task::Flee) finger_.Lift();
      Flee();
    }
  } else if (task_ == Task::Flee && now_ - lastPerceived_ > kCalmSeconds) {
    // With the danger over but the enemy perceived within the last 3 seconds, neither branch
    // applies and the run goes on to its goal.
    EndTask(true);
  }
  // Second thoughts while exploring or roaming: new things come into view.
  if (task_ == Task::Explore && now_ - chosenAt_ > kRethink && nudgeFrames_ == 0) {
    // Remembers the task, so that StartTask can tell the same target chosen again from a new one
    // and keep the count of failed progress. Not done during a nudge, which would otherwise be cut
    // short.
    rethinking_ = true;
    rethought_ = task_;
    task_ = Task::None;
  }
  if (task_ == Task::None) ChooseTask();
  // ChooseTask may return without starting anything, and the flag must not carry over to an
  // unrelated task later.
  rethinking_ = false;
  if (task_ == Task::None) {
    finger_.Lift();
    return;
  }
  RunTask();
}

}  // namespace app
