#pragma once
// The world: every scene object, the frame loop, the clock, the routines and
// the runtime systems. One thread; one world at a time is current.
//
// A frame (Step):
//   1. clock: real delta (measured, or fixed when headless), scaled delta
//   2. Start of every component enabled since the last frame
//   3. physics steps of 0.02 s scaled time: fixed updates, then collisions
//      and trigger callbacks (physics system)
//   4. input: key edges, pointer events (input system)
//   5. Update
//   6. routines: next-frame, timed and routine waits that are due
//   7. navigation agents move (navigation system)
//   8. LateUpdate
//   9. drawing (render system)
//  10. end-of-frame waits; deferred destruction; systems' frame end (a
//      requested scene load happens here)
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/WorldSystem.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {

namespace detail {

// The components to call for one of FixedUpdate, Update and LateUpdate:
// those that have it, have started, and are enabled and active, in
// creation order. Leaving empties the entry, so a pass over the list can go
// on while callbacks enable and disable others.
struct UpdateList {
  struct Entry {
    uint64_t order;
    Component* component;  // null once it left
  };
  std::vector<Entry> entries;
  uint64_t insertions = 0;  // entries moved: a pass finds its place again
  bool holes = false;
};

}  // namespace detail

struct WorldOptions {
  // Seconds of real time per frame; 0 measures the real clock.
  double fixedFrameTime = 0;
};

class World {
 public:
  explicit World(WorldOptions options = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world the game runs in; raises InvalidOperation when there is none.
  static World& Current();
  static World* CurrentOrNull() { return current_; }

  // ---- objects
  SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred to the end of the frame. Children go with their parent.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  // Root objects only: kept when a scene is unloaded.
  void KeepAcrossLoads(SceneObject& object);
  // Destroys at once every object not kept across loads.
  void UnloadScene();

  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }
  // The first active object with the tag, in creation order.
  SceneObject* FindWithTag(std::string_view tag) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  SceneObject* FindByName(std::string_view name, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_) {
      if (!c || (!includeInactive && !c->sceneObject().ActiveInHierarchy())) continue;
      if (auto* t = dynamic_cast<T*>(c)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_) {
      if (!c || (!includeInactive && !c->sceneObject().ActiveInHierarchy())) continue;
      if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    return out;
  }

  // ---- building: objects made inside a build are wired first and woken
  // (Awake, OnEnable) when the outermost build ends.
  class BuildScope {
   public:
    explicit BuildScope(World& world) : world_(world) { world_.BeginBuild(); }
    ~BuildScope() { world_.EndBuild(); }
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;

   private:
    World& world_;
  };
  bool IsBuilding() const { return buildDepth_ > 0; }

  // ---- frames
  void Step();
  void RunFrames(int64_t count);
  void SetFixedFrameTime(double seconds) { options_.fixedFrameTime = seconds; }
  double FixedFrameTime() const { return options_.fixedFrameTime; }
  Clock& clock() { return clock_; }
  const Clock& clock() const { return clock_; }
  RoutineScheduler& routines() { return routines_; }

  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }

  // ---- systems
  template <class T>
  T& GetSystem() {
    if (T* s = FindSystem<T>()) return *s;
    auto owned = std::make_unique<T>(*this);
    T& ref = *owned;
    AddSystem(std::move(owned));
    return ref;
  }
  template <class T>
  T* FindSystem() const {
    for (const auto& s : systems_) {
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    }
    return nullptr;
  }

  // Runs `f` as a callback of `c`: an exception is logged with the object's
  // name and ends only this call. Returns false when it threw.
  template <class F>
  bool Guard(const Component& c, const char* callback, F&& f) {
    try {
      f();
      return true;
    } catch (const std::exception& e) {
      LogCallbackError(c, callback, e.what());
    } catch (...) {
      LogCallbackError(c, callback, "unknown error");
    }
    return false;
  }

 private:
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();
  void AddSystem(std::unique_ptr<WorldSystem> system);
  void ForEachSystem(void (WorldSystem::*hook)());
  void LogCallbackError(const Component& c, const char* callback, const char* what);

  // Lifecycle, called by SceneObject and Component.
  void Register(Component& c);
  void Unregister(Component& c);
  void Activate(Component& c);    // object became active (or component added)
  void Deactivate(Component& c);  // object became inactive
  void CallEnable(Component& c);
  void CallDisable(Component& c);
  void Call(Component& c, void (Component::*fn)(), const char* name);

  void RunStarts();
  // Joins or leaves the lists when started-and-enabled changes.
  void UpdateSchedule(Component& c);
  void RunUpdates(detail::UpdateList& list, void (Component::*fn)(), const char* name);
  void ProcessDestroys();
  void DestroyObjectNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void FreeDeadObjects();
  void Compact();

  WorldOptions options_;
  Clock clock_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<Component*> components_;   // creation order; null once destroyed
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingWake_;  // made during a build
  detail::UpdateList fixedUpdates_, updates_, lateUpdates_;
  uint64_t nextOrder_ = 0;
  struct PendingDestroy {
    Object* target;
    std::shared_ptr<bool> alive;
  };
  std::vector<PendingDestroy> pendingDestroy_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  int buildDepth_ = 0;
  bool quitRequested_ = false;
  bool needsCompact_ = false;
  bool objectsDied_ = false;  // dead objects wait to be freed
  std::chrono::steady_clock::time_point lastStep_{};
  bool measuredOnce_ = false;
  World* previous_ = nullptr;

  static World* current_;

  friend class SceneObject;
  friend class Component;
};

}  // namespace engine
