#pragma once
// A marked point in a room where the enemy hides and waits, looking along
// `normal` (the room's first spot is the one used).
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Math.hpp"

class HideSpot : public engine::Component {
 public:
  // The way the waiting enemy looks.
  engine::Vec3 normal{0, 0, 0};

  engine::Vec3 Position() const { return tform->Position(); }
  engine::Transform& GetTransform() const { return *tform; }

  void Awake() override { tform = transform(); }

 private:
  engine::Ref<engine::Transform> tform;
};
