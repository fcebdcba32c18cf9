#include "game/scenes/PlayerContent.hpp"

#include "engine/animation/Animator.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/art/Layers.hpp"
#include "game/art/MeshPart.hpp"
#include "game/sounds/Sounds.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/player/PlayerHead.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;
using engine::World;

namespace {

constexpr float kRadius = 0.15f;
constexpr float kHeight = 0.55f;
constexpr float kHeadCentre = 0.6f;
constexpr float kHeadRadius = 0.1f;

engine::SceneObject& Part(World& w, const char* name, engine::Transform& parent, engine::PrimitiveType shape,
                          Vec3 at, Vec3 scale, std::shared_ptr<engine::Material> material) {
  return MeshPart(w, name, parent, shape, at, scale, std::move(material), layers::Player);
}

// The parameters the player's update and the lockers set.
void DeclareParameters(engine::Animator& animator) {
  using Kind = engine::AnimatorParameterKind;
  animator.AddParameter("move_speed", Kind::Float);
  animator.AddParameter("animation_speed", Kind::Float, 0.6);
  animator.AddParameter("control", Kind::Bool, 1);
  animator.AddParameter("isJoyPressed", Kind::Bool);
  animator.AddParameter("fall", Kind::Bool);
  animator.AddParameter("enter", Kind::Trigger);
}

}  // namespace

PlayerMovement& BuildPlayer(World& w, Vec3 feet, const LevelData& level) {
  static const auto cloth = engine::Material::Create({0.22f, 0.27f, 0.36f}, "player cloth");
  // Seen from above the head is mostly hair.
  static const auto hair = engine::Material::Create({0.3f, 0.19f, 0.11f}, "player hair");
  static const auto lamp = [] {
    auto m = engine::Material::Create({1.0f, 0.9f, 0.6f}, "player lamp");
    m->emission = engine::Color(0.9f, 0.75f, 0.4f);
    return m;
  }();

  auto& root = w.CreateObject("Player");
  root.SetTag("Player");
  root.SetLayer(layers::Player);
  root.transform().SetPosition(feet);
  auto& controller = root.AddComponent<engine::CharacterController>();
  controller.radius = kRadius;
  controller.height = kHeight;
  controller.center = {0, kHeight * 0.5f, 0};
  controller.skinWidth = 0.02f;
  // Door sills and rubble, never a wall.
  controller.stepOffset = 0.1f;
  auto& animator = root.AddComponent<engine::Animator>();
  DeclareParameters(animator);

  auto& pivot = w.CreateObject("Pivot", &root.transform());
  auto& visual = w.CreateObject("Visual", &pivot.transform());
  using engine::PrimitiveType;
  // The capsule mesh is 2 tall and 0.5 round: a 0.44-tall body 0.13 round.
  Part(w, "Body", visual.transform(), PrimitiveType::Capsule, {0, 0.27f, 0}, {0.26f, 0.22f, 0.26f}, cloth);
  auto& headMesh = Part(w, "Head Mesh", visual.transform(), PrimitiveType::Sphere, {0, kHeadCentre, 0},
                        Vec3(kHeadRadius * 2), hair);
  // A hand lamp held forward: from above it shows which way the player faces.
  // Its far corner stays inside the controller's reach (radius and skin), so
  // it never pokes through a wall the body is stopped at.
  Part(w, "Hand Lamp", visual.transform(), PrimitiveType::Box, {0.05f, 0.3f, 0.1f}, {0.04f, 0.04f, 0.1f}, lamp);

  // Kept over the body at the head bone's height; the head collider hangs
  // off it.
  auto& follower = w.CreateObject("PlayerHead", &root.transform());
  follower.transform().SetLocalPosition({0, kHeadCentre, 0});
  auto& playerHead = follower.AddComponent<PlayerHead>();
  playerHead.trackBone = headMesh.transform();
  playerHead.body = root.transform();

  // On its own child and its bottom above the capsule's top (kHeight), so
  // the enemy's ray meets it before it could meet the controller.
  auto& head = w.CreateObject("Head", &follower.transform());
  head.SetTag("Head");
  head.SetLayer(layers::Player);
  head.transform().SetLocalPosition({0, 0.03f, 0});
  auto& headCollider = head.AddComponent<engine::SphereCollider>();
  headCollider.radius = 0.07f;
  headCollider.isTrigger = true;

  // The night is dark; the player carries the only warm light there is.
  auto& lantern = w.CreateObject("Lantern", &root.transform());
  lantern.transform().SetLocalPosition({0, 1.3f, 0});
  auto& light = lantern.AddComponent<engine::Light>();
  light.type = engine::LightType::Point;
  light.color = engine::Color(1.0f, 0.78f, 0.5f);
  // Reaches the walls round the player's cell and the next one, so doors
  // and passages read before the player walks into them.
  light.intensity = 1.9f;
  light.range = 4.2f;

  PlayerMovement& player = root.AddComponent<PlayerMovement>();
  player.head = headMesh.transform();
  player.pivot = pivot.transform();
  player.playerVisual = visual;
  player.animator = animator;
  player.moveSpeed = level.player.moveSpeed;
  player.acceleration = level.player.acceleration;
  player.turnSpeed = level.player.turnSpeed;

  // The feet: a source of their own, so a step never cuts off another sound.
  auto& feetObject = w.CreateObject("Feet", &root.transform());
  auto& stepSource = feetObject.AddComponent<engine::AudioSource>();
  stepSource.volume = 0;
  auto& steps = root.AddComponent<FootSteps>();
  steps.player = player;
  steps.source = stepSource;
  steps.steps = sounds::Steps();
  steps.stepsVolume = level.footSteps.stepsVolume;
  steps.stepSpeed = level.footSteps.stepSpeed;
  steps.maxStepNoiseDistance = level.footSteps.maxStepNoiseDistance;
  player.footSteps = steps;

  auto& cameraObject = w.CreateObject("Main Camera");
  auto& cam = cameraObject.AddComponent<engine::Camera>();
  cam.fieldOfView = 60;
  cam.nearClipPlane = 0.1f;
  cam.farClipPlane = 40;
  cam.backgroundColor = engine::Color(0.005f, 0.005f, 0.01f);
  auto& follow = cameraObject.AddComponent<PlayerCamera>();
  follow.target = root.transform();
  follow.offsets = level.camera.offsets;
  follow.followSpeed = level.camera.followSpeed;
  follow.fadeOutDelay = level.camera.fadeOutDelay;
  // In place and turned to the player from the first frame drawn.
  cameraObject.transform().SetPosition(feet + follow.offsets);
  cameraObject.transform().SetRotation(engine::math::FromToRotation(engine::math::kForward, -follow.offsets));
  player.playerCamera = follow;
  return player;
}
