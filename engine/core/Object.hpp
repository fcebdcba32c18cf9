#pragma once
// Base of everything a reference can point at (scene objects, transforms,
// components), and Ref<T>, the reference that goes empty when its target is
// destroyed and raises MissingReference when used empty.
#include <memory>
#include <string>

#include "engine/core/Error.hpp"

namespace engine {

class Object {
 public:
  Object() : alive_(std::make_shared<bool>(true)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { *alive_ = false; }

  // Shared flag that turns false when the object is destroyed.
  const std::shared_ptr<bool>& AliveFlag() const { return alive_; }
  // False from the moment destruction was carried out (end of frame).
  bool IsAlive() const { return *alive_; }

 protected:
  // Called by the world when it destroys the object, before the memory goes.
  void MarkDead() { *alive_ = false; }
  friend class World;
  friend class SceneObject;

 private:
  std::shared_ptr<bool> alive_;
};

// A reference to an Object of type T that may be empty. Copyable, cheap.
// Converts to Ref<Base>. Using an empty reference throws MissingReference.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), alive_(target ? target->AliveFlag() : nullptr) {}
  Ref(T& target) : Ref(&target) {}
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.Get()) {}

  // The target, or nullptr when empty or destroyed.
  T* Get() const { return (alive_ && *alive_) ? ptr_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsEmpty() const { return Get() == nullptr; }
  void Reset() { *this = Ref(); }

  T& operator*() const { return Checked(); }
  T* operator->() const { return &Checked(); }
  T& Checked() const {
    T* p = Get();
    if (!p) throw MissingReference();
    return *p;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<bool> alive_;
};

// Dynamic cast of a reference; empty when the target is not a U.
template <class U, class T>
Ref<U> RefCast(const Ref<T>& r) {
  return Ref<U>(dynamic_cast<U*>(r.Get()));
}

}  // namespace engine
