#pragma once
// Two ways to make a character move in jerks, like stop-motion film.
//
// FakeStopMotion holds the character's animation still and lets it jump:
// on one physics step in each 1 / FPS seconds it plays at 60 / FPS times
// its speed, and not at all otherwise.
//
// StopMotion lets the animation run but shows a held skeleton pose: a pose
// is taken every `StoppedFrameCount` frames and written back over the bones
// in the frames between, after the animation and before drawing; once the
// frame is drawn the true pose goes back, so the animation carries on from
// where it really is.
#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/math/Math.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

class FakeStopMotion : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  // Moves of the animation per second; 0 never moves.
  int32_t FPS = 8;

  void FixedUpdate() override;

 private:
  float _time = 0;
};

// One bone's local pose.
struct STransform {
  engine::Vec3 LocalPosition{0, 0, 0};
  engine::Quat LocalRotation{1, 0, 0, 0};
  engine::Vec3 LocalScale{1, 1, 1};

  static STransform FromTransform(const engine::Transform& t);
  void WriteTo(engine::Transform& t) const;
};

class StopMotion : public engine::Component {
 public:
  // Top bone of the skeleton; when left empty at creation, the root bone of
  // the first skinned mesh below the object.
  engine::Ref<engine::Transform> RootBone;
  // Frames for which one pose is shown.
  int32_t StoppedFrameCount = 5;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  engine::Routine RestoreAfterDrawing();
  static void Record(const std::vector<engine::Ref<engine::Transform>>& bones, std::vector<STransform>& into);

  int32_t recordedFrame = -1;
  // Root and active descendants, depth first; taken on the first late
  // update after an enable.
  std::vector<engine::Ref<engine::Transform>> transforms;
  std::vector<STransform> actualPositions;
  std::vector<STransform> renderedPositions;
  engine::RoutineHandle restore;
};
