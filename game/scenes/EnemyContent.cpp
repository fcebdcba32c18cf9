#include "game/scenes/EnemyContent.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/enemy/RunSteps.hpp"
#include "engine/core/Random.hpp"
#include "engine/navigation/NavMeshAgent.hpp"
#include "engine/physics/CapsuleCollider.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/art/Layers.hpp"
#include "game/art/MeshPart.hpp"
#include "game/enemy/RespawnPlacement.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/maze/MazeCell.hpp"
#include "game/maze/Maze.hpp"
#include "game/maze/MazeRoom.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;
using engine::World;

namespace {

constexpr float kHeight = 0.95f;  // just under the walls
constexpr float kRadius = 0.14f;
constexpr float kColliderRadius = 0.08f;
constexpr float kEyeHeight = 0.84f;

engine::SceneObject& Part(World& w, const char* name, engine::Transform& parent, engine::PrimitiveType shape,
                          Vec3 at, Vec3 scale, std::shared_ptr<engine::Material> material) {
  return MeshPart(w, name, parent, shape, at, scale, std::move(material), layers::Enemy);
}

// The parameters the controller sets.
void DeclareParameters(engine::Animator& animator) {
  using Kind = engine::AnimatorParameterKind;
  animator.AddParameter("speed", Kind::Float);
  animator.AddParameter("crouch", Kind::Bool);
  animator.AddParameter("idle", Kind::Float);
  animator.AddParameter("hide", Kind::Bool);
}

FloatRange Range(engine::Vec2 v) { return FloatRange{v.x, v.y}; }

}  // namespace

RipperAI& BuildEnemy(World& w, const LevelData& level) {
  static const auto skin = engine::Material::Create({0.035f, 0.03f, 0.035f}, "enemy skin");
  static const auto rags = engine::Material::Create({0.09f, 0.06f, 0.06f}, "enemy rags");
  static const auto glow = [] {
    auto m = engine::Material::Create({0.8f, 0.05f, 0.02f}, "enemy eyes");
    m->emission = engine::Color(0.9f, 0.08f, 0.03f);
    return m;
  }();

  auto& root = w.CreateObject("Enemy");
  root.SetTag("Enemy");
  root.SetLayer(layers::Enemy);

  // Not a trigger: the doors' trigger volumes and the noise waves see it
  // because the agent makes it a moving body. Thinner than the agent: a
  // doorway's volume reaches to 0.1 of its cell's centre, and an enemy
  // idling at the centre must not hold the door open.
  auto& body = root.AddComponent<engine::CapsuleCollider>();
  body.radius = kColliderRadius;
  body.height = kHeight;
  body.center = {0, kHeight * 0.5f, 0};

  auto& agent = root.AddComponent<engine::NavMeshAgent>();
  agent.radius = kRadius;
  agent.height = kHeight;
  agent.acceleration = 8;
  agent.stoppingDistance = 0;
  // The controller turns the figure itself, smoothly.
  agent.updateRotation = false;

  auto& animator = root.AddComponent<engine::Animator>();
  DeclareParameters(animator);

  using engine::PrimitiveType;
  auto& visual = w.CreateObject("Visual", &root.transform());
  // Every part stays within the navigation's agent radius of the centre,
  // which is as near as the mesh lets the figure come to a wall: nothing
  // of it passes through one.
  // Capsule mesh: height 2, radius 0.5. A thin body under bony shoulders.
  Part(w, "Body", visual.transform(), PrimitiveType::Capsule, {0, 0.45f, 0}, {0.2f, 0.36f, 0.16f}, rags);
  Part(w, "Shoulders", visual.transform(), PrimitiveType::Box, {0, 0.72f, 0.01f}, {0.23f, 0.07f, 0.13f}, skin);
  // Hunched forward over the shoulders.
  Part(w, "Head", visual.transform(), PrimitiveType::Sphere, {0, kEyeHeight, 0.04f}, {0.15f, 0.17f, 0.16f},
       skin);
  // Arms as long as the legs, hanging close with the claws turned
  // forward.
  for (float side : {-1.0f, 1.0f}) {
    Part(w, side < 0 ? "Left Arm" : "Right Arm", visual.transform(), PrimitiveType::Box,
         {side * 0.1f, 0.42f, 0.02f}, {0.04f, 0.62f, 0.045f}, skin);
    Part(w, side < 0 ? "Left Claw" : "Right Claw", visual.transform(), PrimitiveType::Box,
         {side * 0.095f, 0.1f, 0.04f}, {0.045f, 0.07f, 0.07f}, skin);
  }
  // In front of the face, outside the capsule, so the line of sight starts
  // clear of the enemy's own collider.
  auto& eyes = w.CreateObject("Eyes", &visual.transform());
  eyes.transform().SetLocalPosition({0, kEyeHeight, 0.16f});
  for (float side : {-1.0f, 1.0f}) {
    Part(w, "Eye", eyes.transform(), PrimitiveType::Sphere, {side * 0.035f, 0.01f, -0.04f}, Vec3(0.03f), glow);
  }
  // The eyes' glow on the floor before the figure: at the lantern's edge
  // the black shape stands out against a faint red pool.
  auto& glowLight = w.CreateObject("Eye Glow", &eyes.transform());
  glowLight.transform().SetLocalPosition({0, -0.3f, 0.12f});
  auto& pool = glowLight.AddComponent<engine::Light>();
  pool.type = engine::LightType::Point;
  pool.color = engine::Color(1.0f, 0.12f, 0.05f);
  pool.intensity = 1.3f;
  pool.range = 1.3f;

  auto& laugh = w.CreateObject("Laugh Source", &root.transform());
  laugh.transform().SetLocalPosition({0, kEyeHeight, 0});
  auto& music = w.CreateObject("Music Source", &root.transform());

  RipperAI& ai = root.AddComponent<RipperAI>();
  const RipperAIValues& v = level.enemy;
  ai.walkSpeed = v.walkSpeed;
  ai.sneakSpeed = v.sneakSpeed;
  ai.chaseSpeed = v.chaseSpeed;
  ai.speedSmooth = v.speedSmooth;
  ai.turnSpeed = v.turnSpeed;
  ai.runChance = v.runChance;
  ai.seeDistance = v.seeDistance;
  ai.catchDistance = Range(v.catchDistance);
  ai.seeAngle = Range(v.seeAngle);
  ai.detectTime = Range(v.detectTime);
  ai.lostPlayerTime = Range(v.lostPlayerTime);
  ai.laughDelay = Range(v.laughDelay);
  ai.chaseMusicFadeDuration = v.chaseMusicFadeDuration;
  ai.respawnDistance = v.respawnDistance;
  for (const IdleStateValues& s : v.idleStates) ai.idleStates.push_back(IdleState{s.clipLength, s.index, s.speed});
  ai.eyes = eyes.transform();
  ai.agent = agent;
  ai.animator = animator;
  ai.laughSource = laugh.AddComponent<engine::AudioSource>();
  ai.source = music.AddComponent<engine::AudioSource>();
  ai.source->loop = true;
  ai.source->group = engine::AudioGroup::Music;
  ai.laughSFX = sounds::Laughs();
  ai.laughShortSFX = sounds::ShortLaughs();
  ai.chaseSFX.clip = {sounds::ChaseDrone()};
  ai.chaseSFX.volume = 0.8f;
  ai.chaseSFX.loop = true;

  // Heavy running steps, with waves the enemy does not hear.
  auto& feet = w.CreateObject("Run Steps Source", &root.transform());
  auto& run = root.AddComponent<RunSteps>();
  run.AI = ai;
  run.stepSource = feet.AddComponent<engine::AudioSource>();
  run.stepSounds = sounds::RunningSteps();

  root.SetActive(false);
  return ai;
}

void ReleaseEnemy::Update() {
  Maze* maze = Maze::instance;
  PlayerMovement* player = PlayerMovement::instance;
  // Nothing hunts a player who cannot move yet (a grown level's intro).
  if (!maze || !maze->isComplete || (player && !player->canControl)) return;
  RipperAI& ai = *enemy;
  std::vector<MazeRoom*> rooms = maze->GetRooms();
  MazeCell* playerCell = player ? CellNear(rooms, player->GetPlayerCell(), player->Position()) : nullptr;
  // Same rule as the respawn: as far as the level asks from the player,
  // and anywhere but the player's room when there is another room at all.
  if (playerCell && ai.respawnDistance > 0) {
    if (MazeCell* far = PickRespawnCell(rooms, *playerCell, ai.respawnDistance)) {
      ai.transform().SetPosition(ai.GetCellPosition(*far));
      ai.sceneObject().SetActive(true);
      world().Destroy(*this);
      return;
    }
  }
  MazeRoom* playerRoom = playerCell ? playerCell->room.Get() : nullptr;
  auto& random = engine::Random::Shared();
  MazeRoom* room = nullptr;
  for (int tries = 0; tries < 1000 && (!room || (room == playerRoom && rooms.size() > 1)); ++tries) {
    room = rooms.at(static_cast<std::size_t>(random.Range(0, static_cast<int32_t>(rooms.size()))));
  }
  ai.transform().SetPosition(ai.GetCellPosition(room->GetRandomCell()));
  ai.sceneObject().SetActive(true);
  world().Destroy(*this);
}
