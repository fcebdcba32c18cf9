#pragma once
// Keeps the enemy out of sight while it walks through rooms the player has
// not opened: their floors are switched off with their cells, so a ray
// straight down from the detector finds nothing there. Each physics step it
// hides the enemy's meshes over no floor and shows them again over any
// collider within 2 below, or while the enemy stands in a doorway; each
// time they come back the enemy tries its short scare (Boo).
//
// On the enemy, set by the level builder; the detector must sit less than 2
// above the floor colliders. One per level, reached through `instance`.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Object.hpp"
#include "engine/core/Transform.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/Renderer.hpp"

class RipperAI;

class RipperRoomDetector : public engine::Component {
 public:
  static RipperRoomDetector* instance;

  engine::Ref<RipperAI> AI;
  // The body, and the enemy's further meshes.
  engine::Ref<engine::Renderer> mainRenderer;
  std::vector<engine::Ref<engine::Renderer>> otherRenderers;
  // The enemy's own lights (the glow of its eyes), switched with the
  // meshes: a glow moving over the walls would give away a hidden enemy.
  std::vector<engine::Ref<engine::Light>> lights;
  // The meshes are switched off.
  bool invisible = false;

  void MeshVisibilityCheck();
  // true shows the meshes, false hides them; only a change switches them.
  void DrawGraphics(bool value);

  void Awake() override;
  void Start() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  void ShowMesh();
  void HideMesh();

  engine::Ref<engine::Transform> tform;
};
