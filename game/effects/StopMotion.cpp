/*
 * Gives animation a stepped look in two separate ways. One component lets the animator advance
 * only on some fixed steps; the other leaves the animator alone and swaps the bones' pose just for
 * drawing. The second records the real pose late in the frame, shows a held one, and puts the real
 * one back once the frame has ended.
 */
#include "game/effects/StopMotion.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/SkinnedMeshRenderer.hpp"

void FakeStopMotion::FixedUpdate() {
  const float frame = 1.0f / static_cast<float>(FPS);
  _time += engine::Time::FixedDeltaTime();
  animator->speed = 0;
  if (_time > frame) {
    // Carrying the remainder over keeps the average rate. At 12 FPS with fixed steps of 0.02 s,
    // the fifth step reaches 0.1 > 0.083 and leaves about 0.017.
    _time -= frame;
    animator->speed = 60.0f / static_cast<float>(FPS);
  }
}

STransform STransform::FromTransform(const engine::Transform& t) {
  return {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
}

void STransform::WriteTo(engine::Transform& t) const {
  t.SetLocalPosition(LocalPosition);
  t.SetLocalRotation(LocalRotation);
  t.SetLocalScale(LocalScale);
}

namespace {

void CollectBones(engine::Transform& t, std::vector<engine::Ref<engine::Transform>>& out) {
  out.emplace_back(t);
  for (engine::Transform* child : t.Children()) {
    if (child->sceneObject().ActiveInHierarchy()) CollectBones(*child, out);
  }
}

}  // namespace

void StopMotion::Awake() {
  if (RootBone) return;
  if (auto* skin = sceneObject().GetComponentInChildren<engine::SkinnedMeshRenderer>(true)) {
    RootBone = skin->RootBone();
  }
}

void StopMotion::OnEnable() {
  // Empty lists make the next LateUpdate collect the bones afresh and record a new pose to hold.
  transforms.clear();
  actualPositions.clear();
  renderedPositions.clear();
  restore = StartRoutine(RestoreAfterDrawing());
}

void StopMotion::OnDisable() { StopRoutine(restore); }

void StopMotion::Record(const std::vector<engine::Ref<engine::Transform>>& bones, std::vector<STransform>& into) {
  into.resize(bones.size());
  for (std::size_t i = 0; i < bones.size(); ++i) into[i] = STransform::FromTransform(*bones[i]);
}

void StopMotion::LateUpdate() {
  if (transforms.empty()) CollectBones(*RootBone, transforms);
  // Must come before the held pose is written, or the real one would be lost.
  Record(transforms, actualPositions);
  const int64_t frame = engine::Time::FrameCount();
  // With a count of 4, a pose recorded in frame 100 is held through 103 and replaced in 104.
  if (!renderedPositions.empty() && frame - recordedFrame < StoppedFrameCount) {
    for (std::size_t i = 0; i < transforms.size(); ++i) renderedPositions[i].WriteTo(*transforms[i]);
    return;
  }
  recordedFrame = static_cast<int32_t>(frame);
  Record(transforms, renderedPositions);
}

engine::Routine StopMotion::RestoreAfterDrawing() {
  for (;;) {
    co_await engine::EndOfFrame();
    // Before the first LateUpdate both lists are empty and nothing is written.
    for (std::size_t i = 0; i < actualPositions.size() && i < transforms.size(); ++i) {
      actualPositions[i].WriteTo(*transforms[i]);
    }
  }
}
