#include "game/scenes/LevelLook.hpp"

#include "engine/render/Light.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/effects/PostProcessing.hpp"

PostProcessing& BuildLevelLook(engine::World& w, const LevelData& level) {
  // Fog from just past the floor under the camera: the player's
  // surroundings read, the rest of the maze sinks into the night.
  auto& look = w.GetSystem<engine::RenderSystem>().settings;
  const float floorDistance = glm::length(level.camera.offsets);
  look.fogStart = floorDistance;
  look.fogEnd = floorDistance + 4.5f;
  look.antialiasing = true;
  // Enough to make out a wall's shape in the dark, not to see by.
  look.ambientLight = engine::Color(0.07f, 0.068f, 0.085f);

  // Moonlight: just enough to make out walls beyond the lantern.
  auto& moon = w.CreateObject("Moonlight");
  moon.transform().SetRotation(engine::math::Euler(60, 30, 0));
  auto& light = moon.AddComponent<engine::Light>();
  light.type = engine::LightType::Directional;
  light.color = engine::Color(0.55f, 0.6f, 0.8f);
  light.intensity = 0.35f;

  auto& o = w.CreateObject("Post Processing");
  auto& volume = o.AddComponent<engine::PostProcessVolume>();
  engine::PostProcessProfile& profile = *volume.profile;
  // A slight bend only. The colour split and a drained grade were tried:
  // on a software rasteriser they cost 2 and 1 ms a frame for little the
  // player notices; the pause's grey still comes from the grading.
  profile.lensDistortion.intensity = 18;
  auto& owner = o.AddComponent<PostProcessing>();
  owner.postProcessVolume = volume;
  return owner;
}
