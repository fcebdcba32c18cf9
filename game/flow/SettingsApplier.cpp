/*
 * Polls the settings' change counter once a frame and, when it differs from the last one applied,
 * pushes every setting out again rather than only the changed one.
 */
#include "game/flow/SettingsApplier.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/effects/PostProcessing.hpp"
#include "game/flow/PlayerSettings.hpp"

void SettingsApplier::Start() {
  // Taken before Apply overwrites the field; taken after, a light picture's false would pass for
  // the scene's own choice.
  sceneAntialiasing_ = world().GetSystem<engine::RenderSystem>().settings.antialiasing;
  Apply();
}

void SettingsApplier::Update() {
  if (applied_ != PlayerSettings::Generation()) Apply();
}

void SettingsApplier::Apply() {
  applied_ = PlayerSettings::Generation();
  PlayerSettings::ApplyAudio(world());
  const bool light = PlayerSettings::GetPictureQuality() == PlayerSettings::PictureQuality::Light;
  world().GetSystem<engine::RenderSystem>().settings.antialiasing = sceneAntialiasing_ && !light;
  if (PostProcessing::instance) PostProcessing::instance->SetLightPicture(light);
  if (frameRateReadout) frameRateReadout->SetActive(PlayerSettings::FrameRateShown());
}
