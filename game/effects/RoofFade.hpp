#pragma once
// Fades a roof out of the picture once a chosen object is active (the
// player walks in, a scene starts): after `delay` it waits for `Awaker`,
// then runs the roof's own material from opaque to clear over `duration`.
// Only this renderer's copy of the material changes. Each enable, and each
// HideRoof, starts one more fade.
#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/routines/Routine.hpp"

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

class RoofFade : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> Awaker;
  engine::Ref<engine::MeshRenderer> render;
  // Scaled seconds before the fade starts waiting for `Awaker`.
  float delay = 0;
  // Scaled seconds of the fade.
  float duration = 0.5f;

  void HideRoof();

  void OnEnable() override;

 private:
  engine::Routine Fade(float delay, float duration);
};
