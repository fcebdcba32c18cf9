#pragma once
// Base of all behaviour on scene objects. The world calls the lifecycle
// callbacks below; a component overrides those it needs.
//
// Lifecycle: Awake (once, when its object is first active), OnEnable (each
// time it becomes enabled and active), Start (once, before its first update,
// in step 2 of the next frame), Update / LateUpdate / FixedUpdate, OnDisable,
// OnDestroy. Components built by a scene builder or template are woken when
// the build finishes, so their designer fields are set first.
//
// The frame loop keeps lists of the started, enabled and active components
// whose class overrides Update, LateUpdate or FixedUpdate (AddComponent<T>
// sees it from T), so a frame costs nothing for the others.
#include <cstdint>
#include <string>
#include <type_traits>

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
  bool scheduled_ = false;  // in the world's update lists
  // Which of Update, LateUpdate and FixedUpdate the class overrides; the
  // frame loop calls only those. Set when the component is added.
  uint8_t updateKinds_ = 0;
  // Slots in the world's lists, so destruction needs no search.
  std::ptrdiff_t registryIndex_ = -1;
  std::ptrdiff_t pendingIndex_ = -1;
  uint64_t order_ = 0;  // creation order: the order of the update calls
  friend class SceneObject;
  friend class World;
};

namespace detail {

enum UpdateKind : uint8_t { kFixedUpdateKind = 1, kUpdateKind = 2, kLateUpdateKind = 4 };

// Whether T, or a class between it and Component, declares the callback.
// `&T::Update` has the type of a member of the class that declares it;
// when that is not Component (or the name cannot be taken: private,
// overloaded), the component counts as having one.
using Callback = void (Component::*)();
template <class T>
constexpr bool kHasFixedUpdate = !requires { requires std::is_same_v<decltype(&T::FixedUpdate), Callback>; };
template <class T>
constexpr bool kHasUpdate = !requires { requires std::is_same_v<decltype(&T::Update), Callback>; };
template <class T>
constexpr bool kHasLateUpdate = !requires { requires std::is_same_v<decltype(&T::LateUpdate), Callback>; };

template <class T>
constexpr uint8_t UpdateKindsOf() {
  return static_cast<uint8_t>((kHasFixedUpdate<T> ? kFixedUpdateKind : 0) | (kHasUpdate<T> ? kUpdateKind : 0) |
                              (kHasLateUpdate<T> ? kLateUpdateKind : 0));
}

}  // namespace detail

}  // namespace engine

// Component::GetComponent is defined after SceneObject.
#include "engine/core/SceneObject.hpp"
