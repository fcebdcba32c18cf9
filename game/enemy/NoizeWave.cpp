#include "game/enemy/NoizeWave.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"

using engine::Vec3;

namespace {
// Within 1e-5 of full size counts as grown.
constexpr float kGrownSqrDistance = 9.99999944e-11f;
}  // namespace

void NoizeWave::Awake() {
  // Woken by its first noise, before that noise's first step fades it.
  initColor = render->OwnMaterial().color;
  noizeTransform = render->transform();
}

void NoizeWave::SetColor(engine::Color color) { render->OwnMaterial().color = color; }

void NoizeWave::Draw(Vec3 position, float volume, float max_noize_distance, float draw_speed, bool isPlayer) {
  drawSpeed = volume * draw_speed;
  if (drawSpeed < 1) drawSpeed = 1;
  if (drawSpeed > draw_speed) drawSpeed = draw_speed;
  noizeTrigger->SetEnabled(isPlayer);
  noizeTransform->SetLocalScale(Vec3(max_noize_distance));
  tform->SetPosition({position.x, 0, position.z});
  // A wave drawn again while it grows starts over rather than racing itself.
  StopAllRoutines();
  StartRoutine(Grow(volume));
}

engine::Routine NoizeWave::Grow(float volume) {
  engine::Transform& t = *tform;
  t.SetLocalScale(engine::math::kZero);
  const Vec3 target(volume);
  const engine::Color faded(initColor.r, initColor.g, initColor.b, 0);
  for (;;) {
    const Vec3 scale = t.LocalScale();
    if (engine::math::SqrLength(scale - target) < kGrownSqrDistance) {
      t.SetLocalScale(engine::math::kZero);
      sceneObject().SetActive(false);
      SetColor(initColor);
      co_return;
    }
    t.SetLocalScale(engine::math::MoveTowards(scale, target, drawSpeed * engine::Time::DeltaTime()));
    SetColor(engine::Color::Lerp(initColor, faded, engine::math::Clamp01(t.LocalScale().x / volume)));
    co_await engine::NextFrame();
  }
}
