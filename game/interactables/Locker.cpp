#include "game/interactables/Locker.hpp"

#include "engine/core/Error.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/physics/Collider.hpp"
#include "game/enemy/NoizeVizualisator.hpp"
#include "game/enemy/RipperAI.hpp"
#include "game/foundation/ExtensionsSound.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

using engine::Vec3;

namespace {

// A player walking into the locker faces its door within this angle.
constexpr float kEnterAngle = 45;
// Arrival of the moved player at a standing point.
constexpr float kArrived = 9.9999994e-11f;

float SquaredDistance(Vec3 a, Vec3 b) { return glm::dot(a - b, a - b); }

}  // namespace

Vec3 Locker::FaceDirection() const { return (tform ? *tform : transform()).Forward(); }

PlayerMovement& Locker::ThePlayer() const {
  if (PlayerMovement* p = player.Get()) return *p;
  if (PlayerMovement::instance) return *PlayerMovement::instance;
  throw engine::MissingReference("The locker '" + name() + "' has no player to move.");
}

void Locker::Start() {
  tform = transform();
  if (PlayerMovement* p = PlayerMovement::instance) {
    catchedListener_ = p->onPlayerCatched.AddListener([this] { OnPlayerCatched(); });
    respawnListener_ = p->onPlayerRespawn.AddListener([this] { OnPlayerRespawn(); });
    subscribed_ = true;
  }
}

void Locker::OnDisable() {
  // A locker switched off (its room hidden) stays out of the respawn.
  if (!subscribed_) return;
  if (PlayerMovement* p = PlayerMovement::instance) {
    p->onPlayerCatched.RemoveListener(catchedListener_);
    p->onPlayerRespawn.RemoveListener(respawnListener_);
  }
  subscribed_ = false;
}

void Locker::Intreract(bool isPlayer) {
  if (!isPlayer) {
    StartRoutine(CheckLocker());
    return;
  }
  PlayerMovement& p = ThePlayer();
  if (p.IsHidden) {
    StartRoutine(PlayerUnhide());
  } else if (p.canControl) {
    StartRoutine(PlayerHide());
  }
}

void Locker::AIOpenLocker() {
  PlayLockerSound(openSFX, false);
  RotateDoor(openAngle, false);
}

void Locker::AICloseLocker() {
  RotateDoor(closeAngle, false);
  PlayLockerSound(closeSFX, false);
}

void Locker::ResetLocker() {
  player.Reset();
  RotateDoor(closeAngle, false);
}

// Every subscribed locker writes it: at debug level, so that a catch in a
// house of lockers does not fill the terminal.
void Locker::OnPlayerCatched() { engine::Log::Debug("CATCHED"); }

void Locker::OnPlayerRespawn() { ResetLocker(); }

void Locker::RotateDoor(float angle, bool isPlayer) {
  hinge->SetLocalEulerAngles({0, angle, 0});
  if (NoizeVizualisator* noise = NoizeVizualisator::instance) {
    noise->DrawNoizeWave(transform().Position(), 1, 2, 3, isPlayer);
  }
}

void Locker::PlayLockerSound(const SFX& sfx, bool isPlayer) {
  engine::AudioSource& s = *source;
  if (isPlayer) {
    Extensions::Play(s, sfx);
    return;
  }
  // Negative beyond hearDistance: the source plays it as silence.
  const RipperAI* enemy = RipperAI::instance;
  const float d = enemy ? engine::math::Length(enemy->PlayerVector) : 0.0f;
  Extensions::Play(s, sfx, 1 - d / hearDistance);
}

void Locker::OnTriggerStay(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  const PlayerMovement* walker = other.sceneObject().GetComponent<PlayerMovement>();
  if (!walker || walker->IsCatched) return;
  PlayerMovement* p = NoticePlayer(other);
  if (!p) return;
  // Small when the player faces into the locker; about 180 once inside and
  // turned to face out.
  if (AngleFromForward(-p->GetTransform().Forward()) < kEnterAngle) p->Interact();
}

void Locker::OnTriggerExit(engine::Collider& other) {
  if (!IsPlayer(other)) return;
  const PlayerMovement* walker = other.sceneObject().GetComponent<PlayerMovement>();
  if (walker && walker->IsCatched) return;
  ForgetPlayer();
}

engine::Routine Locker::PlayerHide() {
  PlayLockerSound(openSFX, true);
  RotateDoor(openAngle, true);
  engine::Ref<PlayerMovement> held = ThePlayer();
  PlayerMovement& p = *held;
  engine::Transform& body = p.GetTransform();
  const float y = body.Position().y;
  const Vec3 front = enterPosition->Position();
  const Vec3 inside = inPosition->Position();
  const Vec3 entry(front.x, y, front.z);
  const Vec3 hiding(inside.x, y, inside.z);
  const Vec3 face = FaceDirection();
  const engine::Quat finalRotation = engine::math::LookRotation(face, engine::math::kUp);
  // Euler angles of a unit vector: a turn of a degree at most, so the walk
  // in starts near the identity and turns round to face out.
  const engine::Quat startRotation = engine::math::Euler(-face);
  float elapsed = 0;
  p.canControl = false;
  if (MovePad* pad = p.movePad.Get()) pad->ResetJoystick();
  body.SetPositionAndRotation(entry, startRotation);
  p.Enter();
  for (;;) {
    if (SquaredDistance(body.Position(), hiding) < kArrived) {
      RotateDoor(closeAngle, true);
      p.IsHidden = true;
      PlayLockerSound(closeSFX, true);
      body.SetRotation(finalRotation);
      p.HideVisual(true);
      co_return;
    }
    if (p.IsCatched) co_return;
    elapsed += engine::Time::DeltaTime();
    const float f = engine::math::Clamp01(elapsed / hideDuration);
    body.SetPosition(engine::math::Lerp(entry, hiding, f));
    body.SetRotation(engine::math::Lerp(startRotation, finalRotation, f));
    co_await engine::NextFrame();
  }
}

engine::Routine Locker::PlayerUnhide() {
  engine::Ref<PlayerMovement> held = ThePlayer();
  PlayerMovement& p = *held;
  engine::Transform& body = p.GetTransform();
  p.IsHidden = false;
  PlayLockerSound(openSFX, true);
  RotateDoor(openAngle, true);
  const Vec3 front = enterPosition->Position();
  const Vec3 exitPoint(front.x, body.Position().y, front.z);
  float elapsed = 0;
  p.HideVisual(false);
  p.Enter();
  for (;;) {
    if (SquaredDistance(body.Position(), exitPoint) < kArrived) {
      PlayLockerSound(closeSFX, true);
      RotateDoor(closeAngle, true);
      p.canControl = true;
      co_return;
    }
    if (p.IsCatched) co_return;
    elapsed += engine::Time::DeltaTime();
    const float f = engine::math::Clamp01(elapsed / unhideDuration);
    // From where the player is now: the walk out eases towards the front.
    body.SetPosition(engine::math::Lerp(body.Position(), exitPoint, f));
    co_await engine::NextFrame();
  }
}

engine::Routine Locker::CheckLocker() {
  PlayLockerSound(openSFX, false);
  RotateDoor(openAngle, false);
  co_await engine::Seconds(2);
  RotateDoor(closeAngle, false);
  PlayLockerSound(closeSFX, false);
}
