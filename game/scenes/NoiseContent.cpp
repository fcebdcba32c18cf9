/*
 * Makes a fixed number of noise rings ahead of time, switched off, and gathers them in one pool
 * component. Each wave is a chain of root, ring and trigger sphere, and the wave component on the
 * root is given references to the objects beneath it. The mesh and the base material are created
 * on the first call and reused for later waves.
 */
#include "game/scenes/NoiseContent.hpp"

#include "engine/physics/SphereCollider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/art/Layers.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/NoizeWave.hpp"

using engine::World;

namespace {

// Pale moonlight blue: visible on the dark floors without glaring.
constexpr engine::Color kWaveColor{0.62f, 0.76f, 0.95f, 0.42f};
// Above the floor's depth even while the wave is small.
constexpr float kRingLift = 0.03f;

NoizeWave& BuildWave(World& w, engine::Transform& pool, int index) {
  static const auto ringMesh = engine::Mesh::CreateRing(0.92f, 1.0f, 64);
  static const auto ringMaterial = [] {
    auto m = engine::Material::Create(kWaveColor, "noise wave");
    m->unlit = true;
    return m;
  }();

  auto& root = w.CreateObject("Noize Wave " + std::to_string(index), &pool);
  // Scale passes down the chain, so ring and trigger have no size until the root is scaled up.
  root.transform().SetLocalScale(engine::math::kZero);
  auto& wave = root.AddComponent<NoizeWave>();
  wave.tform = root.transform();

  auto& ring = w.CreateObject("Ring", &root.transform());
  ring.SetLayer(layers::IgnoreRaycast);
  ring.transform().SetLocalPosition({0, kRingLift, 0});
  auto& renderer = ring.AddComponent<engine::MeshRenderer>(ringMesh, ringMaterial);
  // Each wave fades on its own.
  renderer.OwnMaterial();
  wave.render = renderer;
  wave.noizeTransform = ring.transform();
  wave.initColor = kWaveColor;

  // Hung under the ring, so whatever scales the ring scales the trigger's reach with it.
  auto& trigger = w.CreateObject("Trigger", &ring.transform());
  trigger.SetTag("Noize");
  trigger.SetLayer(layers::IgnoreRaycast);
  auto& sphere = trigger.AddComponent<engine::SphereCollider>();
  sphere.radius = 1;
  sphere.isTrigger = true;
  wave.noizeTrigger = sphere;

  root.SetActive(false);
  return wave;
}

}  // namespace

NoizeVizualisator& BuildNoizeVizualisator(World& w, const NoizeVizualisatorValues& values) {
  auto& root = w.CreateObject("Noize Vizualisator");
  auto& pool = root.AddComponent<NoizeVizualisator>();
  // A count of zero or less leaves the pool empty.
  for (int i = 0; i < values.waves; ++i) pool.noizeWaves.push_back(BuildWave(w, root.transform(), i));
  return pool;
}
