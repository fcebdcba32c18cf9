#pragma once
// Base of all behaviour on scene objects. The world calls the lifecycle
// callbacks below; a component overrides those it needs.
//
// Lifecycle: Awake (once, when its object is first active), OnEnable (each
// time it becomes enabled and active), Start (once, before its first update,
// in step 2 of the next frame), Update / LateUpdate / FixedUpdate, OnDisable,
// OnDestroy. Components built by a scene builder or template are woken when
// the build finishes, so their designer fields are set first.
#include <string>

#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {

class SceneObject;
class Transform;
class World;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override = default;

  SceneObject& sceneObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;
  // The name of the scene object.
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  // Enabled and its scene object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Runs `routine` at once up to its first wait. On an inactive object the
  // start is refused with an error in the log and an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

  template <class T>
  T* GetComponent() const;

  // ---- callbacks (public so that systems such as physics can call them
  // through the world's error boundary)
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider&) {}
  virtual void OnTriggerStay(Collider&) {}
  virtual void OnTriggerExit(Collider&) {}

 private:
  SceneObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable is owed
  bool destroyRequested_ = false;
  bool awaitingWake_ = false;
  // Slots in the world's lists, so destruction needs no search.
  std::ptrdiff_t registryIndex_ = -1;
  std::ptrdiff_t pendingIndex_ = -1;
  friend class SceneObject;
  friend class World;
};

}  // namespace engine

// Component::GetComponent is defined after SceneObject.
#include "engine/core/SceneObject.hpp"
