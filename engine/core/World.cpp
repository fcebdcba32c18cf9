/*
 * Runs the game: owns the objects and systems, steps the frame and takes components from Awake to
 * OnDestroy. A component is registered, woken, enabled, started in the next start pass and from
 * then on listed for the update passes while it stays enabled. Callbacks may create, disable or
 * destroy others, so the passes walk by index or over a copy, leavers become null holes, and the
 * holes are closed once a pass is over. Destroy only queues; the end of the frame runs the
 * callbacks, marks objects dead and frees them last.
 */
#include "engine/core/World.hpp"

#include <algorithm>

namespace engine {

World* World::current_ = nullptr;

// The newest world becomes the current one and remembers the one before it, which the destructor
// puts back together with its routine scheduler.
World::World(WorldOptions options) : options_(options), routines_(clock_) {
  previous_ = current_;
  current_ = this;
  RoutineScheduler::current = &routines_;
}

World::~World() {
  // Objects go first: their OnDisable / OnDestroy may still use systems.
  ForEachSystem(&WorldSystem::SceneUnloading);
  // Roots are collected first because an OnDestroy may create objects, which can reallocate
  // objects_ under a running loop.
  std::vector<SceneObject*> roots;
  for (auto& o : objects_) {
    if (o && !o->transform().Parent()) roots.push_back(o.get());
  }
  for (SceneObject* r : roots) DestroyObjectNow(*r);
  FreeDeadObjects();
  Compact();
  objects_.clear();
  systems_.clear();
  if (RoutineScheduler::current == &routines_) RoutineScheduler::current = nullptr;
  current_ = previous_;
  if (current_) RoutineScheduler::current = &current_->routines_;
}

World& World::Current() {
  if (!current_) throw InvalidOperation("There is no world.");
  return *current_;
}

// ------------------------------------------------------------------ objects

SceneObject& World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& o = *objects_.back();
  if (parent) o.transform().SetParent(parent, false);
  return o;
}

// The request flag keeps a second request out of the queue. The alive flag is shared so that it
// can still be read after the target was freed.
void World::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  pendingDestroy_.push_back({&object, object.AliveFlag()});
}

void World::Destroy(Component& component) {
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  pendingDestroy_.push_back({&component, component.AliveFlag()});
}

void World::KeepAcrossLoads(SceneObject& object) {
  if (object.transform().Parent()) {
    Log::Warning("Only root objects can be kept across scene loads: '" + object.Name() + "'.");
    return;
  }
  object.keepAcrossLoads_ = true;
}

void World::UnloadScene() {
  ForEachSystem(&WorldSystem::SceneUnloading);
  std::vector<SceneObject*> roots;
  // Only roots are tested: a child goes or stays with its root, so its own keepAcrossLoads_ is not
  // looked at here.
  for (auto& o : objects_) {
    if (o && !o->transform().Parent() && !o->keepAcrossLoads_) roots.push_back(o.get());
  }
  for (SceneObject* r : roots) DestroyObjectNow(*r);
  Compact();
  FreeDeadObjects();
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (const auto& o : objects_) {
    if (o && o->ActiveInHierarchy() && o->CompareTag(tag)) return o.get();
  }
  return nullptr;
}

std::vector<SceneObject*> World::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  for (const auto& o : objects_) {
    if (o && o->ActiveInHierarchy() && o->CompareTag(tag)) out.push_back(o.get());
  }
  return out;
}

SceneObject* World::FindByName(std::string_view name, bool includeInactive) const {
  for (const auto& o : objects_) {
    if (o && (includeInactive || o->ActiveInHierarchy()) && o->Name() == name) return o.get();
  }
  return nullptr;
}

// ------------------------------------------------------------------ lifecycle

void World::EndBuild() {
  // Nested builds only lower the depth; with two scopes open, the first end goes from 2 to 1 and
  // wakes nothing.
  if (--buildDepth_ > 0) return;
  // Wake in creation order; wakes may build more, which then wake too.
  for (std::size_t i = 0; i < pendingWake_.size(); ++i) {
    Component* c = pendingWake_[i];
    c->awaitingWake_ = false;
  }
  // Emptied before the first Awake: a build inside one then fills a fresh list and wakes it at its
  // own end, without touching the vector being walked.
  std::vector<Component*> wake;
  wake.swap(pendingWake_);
  for (Component* c : wake) {
    if (c->IsAlive() && c->owner_->ActiveInHierarchy()) Activate(*c);
  }
}

void World::Register(Component& c) {
  // order_ stays for life and sorts the update lists; registryIndex_ is the current slot in
  // components_ and is renumbered by Compact.
  c.order_ = nextOrder_++;
  c.registryIndex_ = static_cast<std::ptrdiff_t>(components_.size());
  components_.push_back(&c);
}

void World::Call(Component& c, void (Component::*fn)(), const char* name) {
  Guard(c, name, [&] { (c.*fn)(); });
}

void World::Activate(Component& c) {
  // Awake runs once per component, even a disabled one. It may switch off its own component or
  // object, so the enable conditions are read after it.
  if (!c.awoken_) {
    c.awoken_ = true;
    Call(c, &Component::Awake, "Awake");
  }
  if (c.enabled_ && !c.enableCalled_ && c.owner_->ActiveInHierarchy()) CallEnable(c);
}

void World::Deactivate(Component& c) {
  if (c.enableCalled_) CallDisable(c);
  // Routines stop when the object goes inactive; CallDisable by itself leaves them running.
  routines_.StopAll(c);
}

void World::CallEnable(Component& c) {
  // Set before the callback so that UpdateSchedule sees the new state and a repeated Activate from
  // OnEnable does nothing.
  c.enableCalled_ = true;
  UpdateSchedule(c);
  if (!c.started_ && c.pendingIndex_ < 0) {
    c.pendingIndex_ = static_cast<std::ptrdiff_t>(pendingStart_.size());
    pendingStart_.push_back(&c);
  }
  Call(c, &Component::OnEnable, "OnEnable");
}

void World::CallDisable(Component& c) {
  c.enableCalled_ = false;
  UpdateSchedule(c);
  Call(c, &Component::OnDisable, "OnDisable");
}

void World::LogCallbackError(const Component& c, const char* callback, const char* what) {
  Log::Error("'" + c.name() + "' " + callback + ": " + what);
}

// ------------------------------------------------------------------ frame

void World::Step() {
  // 1. clock
  double real = options_.fixedFrameTime;
  auto now = std::chrono::steady_clock::now();
  if (real <= 0) {
    // The first frame has no earlier time to measure from and counts as 1/60 s.
    real = measuredOnce_ ? std::chrono::duration<double>(now - lastStep_).count() : 1.0 / 60.0;
  }
  lastStep_ = now;
  measuredOnce_ = true;
  real = std::min(real, Time::kMaximumDeltaTime);
  clock_.unscaledDeltaTime = static_cast<float>(real);
  clock_.deltaTime = static_cast<float>(real * clock_.timeScale);
  clock_.realTime += real;
  clock_.gameTime += real * clock_.timeScale;
  ++clock_.frameCount;
  RoutineScheduler::current = &routines_;
  ForEachSystem(&WorldSystem::FrameBegin);

  // 2. starts
  RunStarts();

  // 3. physics steps
  constexpr double kStep = Time::kFixedDeltaTime;
  // Fixed time catches up with game time: from 0, a game time of 0.05 gives steps at 0.02 and 0.04
  // and leaves 0.01 for later frames. The 1e-9 absorbs rounding that would delay a step by a
  // frame. A time scale of 0 gives no steps.
  while (clock_.fixedTime + kStep <= clock_.gameTime + 1e-9) {
    clock_.fixedTime += kStep;
    clock_.inFixedStep = true;
    RunUpdates(fixedUpdates_, &Component::FixedUpdate, "FixedUpdate");
    ForEachSystem(&WorldSystem::PhysicsStep);
    clock_.inFixedStep = false;
  }

  // 4. input
  ForEachSystem(&WorldSystem::InputStep);
  // 5. updates
  RunUpdates(updates_, &Component::Update, "Update");
  // 6. routines
  routines_.ResumeDue();
  // 7. agents
  ForEachSystem(&WorldSystem::AgentsStep);
  // 8. late updates
  RunUpdates(lateUpdates_, &Component::LateUpdate, "LateUpdate");
  // 9. drawing
  ForEachSystem(&WorldSystem::Draw);
  // 10. end of frame
  routines_.ResumeEndOfFrame();
  ProcessDestroys();
  ForEachSystem(&WorldSystem::FrameEnd);
  Compact();
}

void World::RunFrames(int64_t count) {
  for (int64_t i = 0; i < count && !quitRequested_; ++i) Step();
}

void World::RunStarts() {
  // Starts may enable more components; those start in this pass too.
  for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    // A component switched off since it was queued is passed over here and kept below with a new
    // pendingIndex_.
    if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    UpdateSchedule(*c);
    Call(*c, &Component::Start, "Start");
  }
  // Destroyed ones were nulled; started ones leave; disabled ones wait.
  std::size_t kept = 0;
  for (Component* c : pendingStart_) {
    if (!c) continue;
    if (c->started_) {
      c->pendingIndex_ = -1;
      continue;
    }
    c->pendingIndex_ = static_cast<std::ptrdiff_t>(kept);
    pendingStart_[kept++] = c;
  }
  pendingStart_.resize(kept);
}

void World::Unregister(Component& c) {
  if (c.registryIndex_ >= 0) components_[static_cast<std::size_t>(c.registryIndex_)] = nullptr;
  if (c.pendingIndex_ >= 0) pendingStart_[static_cast<std::size_t>(c.pendingIndex_)] = nullptr;
  // Must come before UpdateSchedule, which takes a negative registryIndex_ as the sign to drop the
  // component.
  c.registryIndex_ = -1;
  c.pendingIndex_ = -1;
  UpdateSchedule(c);
  needsCompact_ = true;
}

namespace {

using detail::UpdateList;

// Binary search by order, so the entries must stay sorted. With orders 2, 5 and 9 and 6 asked for,
// it gives the entry of 9, which is also where 6 belongs.
std::vector<UpdateList::Entry>::iterator FindEntry(std::vector<UpdateList::Entry>& entries, uint64_t order) {
  return std::lower_bound(entries.begin(), entries.end(), order,
                          [](const UpdateList::Entry& e, uint64_t o) { return e.order < o; });
}

}  // namespace

void World::UpdateSchedule(Component& c) {
  // Started and enabled in an active object is when the frame loop calls
  // it; a component leaves when it is unregistered (destroyed) too.
  const bool wanted = c.updateKinds_ != 0 && c.started_ && c.enableCalled_ && c.registryIndex_ >= 0;
  if (wanted == c.scheduled_) return;
  c.scheduled_ = wanted;
  UpdateList* lists[] = {&fixedUpdates_, &updates_, &lateUpdates_};
  const uint8_t kinds[] = {detail::kFixedUpdateKind, detail::kUpdateKind, detail::kLateUpdateKind};
  for (int k = 0; k < 3; ++k) {
    if (!(c.updateKinds_ & kinds[k])) continue;
    UpdateList& list = *lists[k];
    auto at = FindEntry(list.entries, c.order_);
    const bool present = at != list.entries.end() && at->order == c.order_;
    if (!wanted) {
      if (present) {
        at->component = nullptr;
        list.holes = true;
      }
    } else if (present) {
      at->component = &c;  // back in the slot it left
    } else {
      list.entries.insert(at, {c.order_, &c});
      ++list.insertions;
    }
  }
}

void World::RunUpdates(UpdateList& list, void (Component::*fn)(), const char* name) {
  auto& entries = list.entries;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    Component* c = entries[i].component;
    if (!c || !c->started_ || !c->IsActiveAndEnabled()) continue;
    // Noted before the call to detect a shift. Say orders 3 and 7 are listed and 7, at index 1,
    // enables the started 5: 7 moves to index 2, and without the new search it would run a second
    // time. 5 waits for the next pass, while newcomers with higher orders still run in this one.
    const uint64_t insertions = list.insertions;
    const uint64_t order = entries[i].order;
    Call(*c, fn, name);
    // Components that joined before this one moved it along.
    if (list.insertions != insertions) i = static_cast<std::size_t>(FindEntry(entries, order) - entries.begin());
  }
  if (list.holes) {
    std::erase_if(entries, [](const UpdateList::Entry& e) { return e.component == nullptr; });
    list.holes = false;
  }
}

void World::ProcessDestroys() {
  // Destroying may request more destruction (OnDestroy); loop until done.
  while (!pendingDestroy_.empty()) {
    std::vector<PendingDestroy> batch;
    batch.swap(pendingDestroy_);
    for (const PendingDestroy& p : batch) {
      // Gone already when its parent or object went earlier in this batch.
      if (!*p.alive) continue;
      if (auto* so = dynamic_cast<SceneObject*>(p.target)) {
        DestroyObjectNow(*so);
      } else if (auto* c = dynamic_cast<Component*>(p.target)) {
        DestroyComponentNow(*c);
      }
    }
  }
  FreeDeadObjects();
}

// OnDisable comes before OnDestroy, and both run while the component is still alive and
// registered. A component never woken gets no OnDestroy. The reference is dead once the owner's
// list lets go of it.
void World::DestroyComponentNow(Component& c) {
  if (c.enableCalled_) CallDisable(c);
  if (c.awoken_) Call(c, &Component::OnDestroy, "OnDestroy");
  routines_.StopAll(c);
  c.MarkDead();
  // A component disabled before its first frame still waits for Start.
  Unregister(c);
  auto& list = c.owner_->components_;
  for (auto li = list.begin(); li != list.end(); ++li) {
    if (li->get() == &c) {
      list.erase(li);  // frees the component
      break;
    }
  }
  needsCompact_ = true;
}

// Takes down a whole subtree in passes: OnDisable for all, then OnDestroy for all, then the dead
// marks. A callback can therefore still reach its relatives. Memory is left to FreeDeadObjects.
void World::DestroyObjectNow(SceneObject& object) {
  std::vector<SceneObject*> subtree;
  std::vector<SceneObject*> stack{&object};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    subtree.push_back(o);
    const auto& children = o->transform().Children();
    // Pushed in reverse so that the stack gives the first child first; parents come before their
    // children in subtree.
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->sceneObject());
  }
  for (SceneObject* o : subtree) {
    o->destroyRequested_ = true;
    for (auto& c : o->components_) {
      if (c->enableCalled_) CallDisable(*c);
    }
  }
  for (SceneObject* o : subtree) {
    for (auto& c : o->components_) {
      if (c->awoken_ && c->IsAlive()) Call(*c, &Component::OnDestroy, "OnDestroy");
      routines_.StopAll(*c);
      Unregister(*c);
    }
  }
  if (Transform* parent = object.transform().Parent()) {
    auto& siblings = parent->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &object.transform()), siblings.end());
    object.transform().parent_ = nullptr;
  }
  objectsDied_ = true;
  for (SceneObject* o : subtree) {
    o->MarkDead();
    for (auto& c : o->components_) c->MarkDead();
    o->transform_.MarkDead();
  }
  needsCompact_ = true;
}

void World::FreeDeadObjects() {
  // No callback runs any more for dead objects, so the order of freeing
  // within a subtree does not matter.
  if (!objectsDied_) return;
  objectsDied_ = false;
  for (auto& slot : objects_) {
    if (slot && !slot->IsAlive()) {
      slot->transform_.children_.clear();
      slot.reset();
      needsCompact_ = true;
    }
  }
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
  // Slots moved, so each index is written anew: with a hole at 1, the component at 2 now answers
  // to 1.
  for (std::size_t i = 0; i < components_.size(); ++i) components_[i]->registryIndex_ = static_cast<std::ptrdiff_t>(i);
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
}

void World::ForEachSystem(void (WorldSystem::*hook)()) {
  // A hook may create a system (a scene built in FrameEnd makes the first
  // audio source), which reallocates the list: walk a copy. The newcomer
  // joins from the next hook on.
  std::vector<WorldSystem*> snapshot;
  snapshot.reserve(systems_.size());
  for (auto& s : systems_) snapshot.push_back(s.get());
  for (WorldSystem* s : snapshot) (s->*hook)();
}

void World::AddSystem(std::unique_ptr<WorldSystem> system) {
  systems_.push_back(std::move(system));
  // Stable, so systems with equal Order() keep the order they were added in.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](const auto& a, const auto& b) { return a->Order() < b->Order(); });
}

}  // namespace engine
