#pragma once
// A template: a factory that builds an object tree and returns the component
// on its root that the template stands for (a cell template gives a
// MazeCell). Instantiate builds it inside a build, so the tree is wired
// before any of it wakes.
#include <functional>
#include <memory>

#include "engine/core/World.hpp"

namespace engine {

template <class T>
class Template {
 public:
  using Factory = std::function<T&(World&)>;

  Template() = default;
  explicit Template(Factory factory) : factory_(std::make_shared<Factory>(std::move(factory))) {}
  // A template of a derived component serves where one of its base is asked.
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
  Template(const Template<U>& derived) {
    if (derived) {
      factory_ = std::make_shared<Factory>([derived](World& w) -> T& { return derived.Build(w); });
    }
  }

  explicit operator bool() const { return factory_ != nullptr; }

  // Builds the tree in the current build (no wake of its own).
  T& Build(World& world) const {
    if (!factory_) throw MissingReference("The template is not set.");
    return (*factory_)(world);
  }

 private:
  std::shared_ptr<Factory> factory_;
};

// Builds a template and wakes it. With a parent, the root is placed at the
// template's own local placement under it.
template <class T>
T& Instantiate(const Template<T>& original, Transform* parent = nullptr) {
  World& world = World::Current();
  T* result = nullptr;
  {
    World::BuildScope build(world);
    result = &original.Build(world);
    if (parent) result->transform().SetParent(parent, false);
  }
  return *result;
}

}  // namespace engine
