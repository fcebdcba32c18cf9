#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/scenes/EnemyContent.hpp"
#include "game/level/LevelFile.hpp"
#include "game/enemy/RipperAI.hpp"

// The navigation keeps the enemy's centre an agent radius from any wall;
// a part reaching further out than that shows through the wall it walks by.
TEST(EnemyLook, EveryPartStaysWithinTheAgentRadius) {
  engine::World world{engine::WorldOptions{1.0 / 60}};
  RipperAI* ai = nullptr;
  {
    engine::World::BuildScope build(world);
    ai = &BuildEnemy(world, ParseLevel(R"({"components": {"GameManager": {"CreateLevel": true}}})", "enemy.json"));
  }
  const float radius = ai->agent->radius;
  ai->transform().SetPosition({2, 0, 3});
  ai->transform().SetRotation(engine::math::Euler(0, 35, 0));
  int parts = 0;
  // Distance from the upright axis does not change as the figure turns.
  for (auto* r : ai->sceneObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    const engine::Mat4& m = r->transform().LocalToWorld();
    float reach = 0;
    for (const engine::Vertex& v : r->mesh->vertices()) {
      const engine::Vec4 p = m * engine::Vec4(v.position, 1);
      reach = std::max(reach, glm::length(engine::Vec2(p.x - 2, p.z - 3)));
    }
    EXPECT_LE(reach, radius) << r->name();
    ++parts;
  }
  EXPECT_GT(parts, 5);
  // The eyes light the floor before the figure.
  auto* glow = ai->sceneObject().GetComponentInChildren<engine::Light>(true);
  ASSERT_NE(glow, nullptr);
  EXPECT_LT(glow->transform().Position().y, ai->eyes->Position().y);
}
