#pragma once
// A player as a level wires it, without art: the controller's capsule, the
// animation parameters, a joystick on a bare overlay rectangle and a
// following camera. Push() holds the joystick at a deflection the way a
// finger does (press, then the knob where the finger is).
#include "engine/animation/Animator.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/effects/PlayerCamera.hpp"
#include "game/player/MovePad.hpp"
#include "game/player/PlayerMovement.hpp"

struct PlayerRig {
  PlayerMovement* player = nullptr;
  engine::CharacterController* controller = nullptr;
  engine::Animator* animator = nullptr;
  MovePad* pad = nullptr;
  PlayerCamera* camera = nullptr;
  engine::SceneObject* visual = nullptr;
  engine::Transform* pivot = nullptr;

  static PlayerRig Build(engine::World& w, engine::Vec3 at) {
    engine::World::BuildScope build(w);
    PlayerRig rig;
    auto& root = w.CreateObject("Player");
    root.SetTag("Player");
    root.transform().SetPosition(at);
    rig.controller = &root.AddComponent<engine::CharacterController>();
    rig.controller->radius = 0.15f;
    rig.controller->height = 0.6f;
    rig.controller->center = {0, 0.3f, 0};
    rig.controller->skinWidth = 0.02f;
    auto& pivot = w.CreateObject("Pivot", &root.transform());
    rig.pivot = &pivot.transform();
    rig.visual = &w.CreateObject("Visual", &pivot.transform());
    rig.animator = &root.AddComponent<engine::Animator>();
    using Kind = engine::AnimatorParameterKind;
    for (const char* f : {"move_speed", "animation_speed"}) rig.animator->AddParameter(f, Kind::Float);
    for (const char* b : {"control", "isJoyPressed", "fall"}) rig.animator->AddParameter(b, Kind::Bool);
    rig.animator->AddParameter("enter", Kind::Trigger);

    auto& canvas = w.CreateObject("Canvas");
    auto& canvasRect = engine::RectTransform::Of(canvas);
    auto& ring = w.CreateObject("Outline", &canvas.transform());
    auto& ringRect = engine::RectTransform::Of(ring);
    auto& knob = w.CreateObject("Stick", &ring.transform());
    auto& knobRect = engine::RectTransform::Of(knob);
    rig.pad = &w.CreateObject("Touch Area", &canvas.transform()).AddComponent<MovePad>();
    rig.pad->canvas = &canvasRect;
    rig.pad->outline = &ringRect;
    rig.pad->stick = &knobRect;

    auto& camObject = w.CreateObject("Main Camera");
    camObject.AddComponent<engine::Camera>();
    rig.camera = &camObject.AddComponent<PlayerCamera>();
    rig.camera->target = root.transform();

    rig.player = &root.AddComponent<PlayerMovement>();
    rig.player->pivot = pivot.transform();
    rig.player->playerVisual = *rig.visual;
    rig.player->animator = *rig.animator;
    rig.player->movePad = *rig.pad;
    rig.player->playerCamera = *rig.camera;
    return rig;
  }

  // Holds the joystick with Coordinates() equal to `c` (|c| < 1), or its
  // direction beyond.
  void Push(engine::Vec2 c) const {
    if (!pad->isPressed()) {
      engine::PointerEventData down;
      pad->OnPointerDown(down);
    }
    pad->stick->SetAnchoredPosition(c * pad->dragRadius);
  }
  void Release() const { pad->OnPointerUp(engine::PointerEventData{}); }
};
