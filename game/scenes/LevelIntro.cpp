#include "game/scenes/LevelIntro.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/enemy/FootSteps.hpp"
#include "game/flow/GameManager.hpp"
#include "game/maze/Maze.hpp"
#include "game/player/PlayerMovement.hpp"
#include "game/ui/UIText.hpp"

using engine::Vec3;
namespace math = engine::math;

namespace {

// From above, the night of the level would hide the growing maze: a dim
// moonlit grey that the way down takes back.
const engine::Color kOverviewAmbient(0.5f, 0.5f, 0.58f, 1);

engine::Transform& CameraTransform(PlayerMovement& player) { return player.playerCamera->transform(); }

}  // namespace

Vec3 LevelIntro::OverviewPosition() const {
  const PlayerCamera& follow = *player->playerCamera;
  const engine::Camera* cam = follow.GetComponent<engine::Camera>();
  const float fov = cam ? cam->fieldOfView : 60.0f;
  const float aspect = cam && cam->aspect() > 0 ? cam->aspect() : 16.0f / 9.0f;
  const float tanHalf = std::tan(math::kDeg2Rad * fov * 0.5f);
  // The whole grid with a margin of a cell or so, looking along the follow's
  // own direction so that the way down is a straight line without a turn.
  const float halfZ = static_cast<float>(mazeSize.z) * 0.5f + 1.0f;
  const float halfX = static_cast<float>(mazeSize.x) * 0.5f + 1.0f;
  // A small maze is still seen from well above the follow: the way is down.
  const float distance = std::max(std::max(halfZ / tanHalf, halfX / (tanHalf * aspect)) * 1.16f + 1.0f,
                                  2 * glm::length(follow.offsets));
  const Vec3 centre = Maze::instance ? Maze::instance->transform().Position() : Vec3(0, 0, 0);
  // Seen at a slant, the near half of the grid looks larger: aiming a cell
  // short of the centre lifts the maze clear of the seed's strip below.
  const Vec3 aim = centre + Vec3(0, 0, -0.06f * static_cast<float>(mazeSize.z));
  return aim + glm::normalize(follow.offsets) * distance;
}

void LevelIntro::Start() {
  PlayerMovement& p = *player;
  p.canControl = false;
  if (p.footSteps) p.footSteps->SetEnabled(false);
  if (manager && manager->HUD) manager->DrawHUD(false);
  auto& look = world().GetSystem<engine::RenderSystem>().settings;
  fogStart_ = look.fogStart;
  fogEnd_ = look.fogEnd;
  ambient_ = look.ambientLight;
  if (auto* cam = p.playerCamera->GetComponent<engine::Camera>()) farClip_ = cam->farClipPlane;
  CameraTransform(p).SetRotation(math::FromToRotation(math::kForward, -p.playerCamera->offsets));
  Place(0);
}

void LevelIntro::LateUpdate() {
  if (phase_ == Phase::Done) return;
  // The seed is drawn when the level manager starts, maybe after this did.
  if (seedLabel && manager && !seedShown_ && manager->HasStarted()) {
    seedLabel->UpdateText(0, "Maze seed  " + std::to_string(manager->randomSeed), true, Vec3(0.25f, 0.25f, 0), 1,
                          0.35f);
    seedShown_ = true;
  }
  const float dt = engine::Time::DeltaTime();
  if (phase_ == Phase::Growing) {
    if (Maze::instance && Maze::instance->isComplete) {
      phase_ = Phase::Holding;
      elapsed_ = 0;
      // Whole: the seed of the maze now in view flashes once.
      if (seedLabel && seedShown_) seedLabel->BlinkText(0, 1, holdSeconds);
    }
    Place(0);
    return;
  }
  elapsed_ += dt;
  if (phase_ == Phase::Holding) {
    if (elapsed_ >= holdSeconds) {
      phase_ = Phase::Descending;
      elapsed_ = 0;
    }
    Place(0);
    return;
  }
  const float t = descentSeconds > 0 ? math::Clamp01(elapsed_ / descentSeconds) : 1.0f;
  Place(math::SmoothStep(0, 1, t));
  if (seedGroup) seedGroup->alpha = 1 - math::Clamp01(t * 2);
  if (t >= 1) HandOver();
}

void LevelIntro::Place(float descent) {
  PlayerMovement& p = *player;
  const Vec3 rest = p.transform().Position() + p.playerCamera->offsets;
  const Vec3 high = OverviewPosition();
  // Exactly the rest at the end, not a rounding error beside it.
  CameraTransform(p).SetPosition(descent >= 1 ? rest : math::Lerp(high, rest, descent));
  // Fog and light as seen from the height the camera is at: the whole maze
  // clear from above, the level's own night once down.
  auto& look = world().GetSystem<engine::RenderSystem>().settings;
  const float height = glm::length(high - (Maze::instance ? Maze::instance->transform().Position() : Vec3(0, 0, 0)));
  look.fogStart = math::Lerp(height * 0.9f, fogStart_, descent);
  look.fogEnd = math::Lerp(height * 1.6f, fogEnd_, descent);
  look.ambientLight = engine::Color::Lerp(kOverviewAmbient, ambient_, descent);
  // A tall, narrow window (a phone held upright) sees the maze from far.
  if (auto* cam = p.playerCamera->GetComponent<engine::Camera>()) {
    cam->farClipPlane = std::max(farClip_, math::Lerp(height * 1.6f, farClip_, descent));
  }
}

void LevelIntro::HandOver() {
  PlayerMovement& p = *player;
  auto& look = world().GetSystem<engine::RenderSystem>().settings;
  look.fogStart = fogStart_;
  look.fogEnd = fogEnd_;
  look.ambientLight = ambient_;
  if (auto* cam = p.playerCamera->GetComponent<engine::Camera>()) cam->farClipPlane = farClip_;
  // It starts on the next frame where the camera already is: no jump.
  p.playerCamera->SetEnabled(true);
  if (p.playerCamera->HasStarted()) p.playerCamera->ResetCamera();
  if (p.footSteps) p.footSteps->SetEnabled(true);
  if (manager && manager->HUD) manager->DrawHUD(true);
  if (seedGroup) seedGroup->sceneObject().SetActive(false);
  p.canControl = true;
  phase_ = Phase::Done;
}

LevelIntro& BuildLevelIntro(engine::World& w, GameManager& manager, engine::Transform& canvas, IntVector2 mazeSize) {
  auto& label = w.CreateObject("Maze Seed", &canvas);
  auto& rect = engine::RectTransform::Of(label);
  // A strip along the bottom, under the maze seen from above.
  rect.SetAnchors({0, 0}, {1, 0});
  rect.SetPivot({0.5f, 0});
  rect.SetSizeDelta({0, 96});
  rect.SetAnchoredPosition({0, 8});
  auto& group = label.AddComponent<engine::CanvasGroup>();
  group.interactable = false;
  group.blocksRaycasts = false;
  auto& text = label.AddComponent<engine::Text>();
  text.fontSize = 46;
  text.fontStyle = engine::FontStyle::Bold;
  text.color = engine::Color(0.86f, 0.8f, 0.7f, 0.95f);
  text.alignment = engine::TextAnchor::MiddleCenter;
  text.wrap = false;
  auto& seed = label.AddComponent<UIText>();
  seed.autoBlink = false;
  seed.targetText = {text};
  seed.rect = rect;
  seed.palette = {Palette{{engine::Color(1, 0.93f, 0.75f, 1), engine::Color(1, 0.98f, 0.9f, 1)}}};

  auto& intro = manager.sceneObject().AddComponent<LevelIntro>();
  intro.manager = manager;
  intro.player = manager.player;
  intro.seedGroup = group;
  intro.seedLabel = seed;
  intro.mazeSize = mazeSize;
  manager.player->playerCamera->SetEnabled(false);
  return intro;
}
