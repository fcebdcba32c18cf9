/*
 * Shows and hides a panel through Show, which Draw and DrawWith reach after checking that the
 * object is active. Show records the new state in hidden, plays the sound on a show and hands the
 * scaling to ScaleRoutine with this panel's events. ResetContent brings home a picture that was
 * moved under another parent.
 */
#include "game/ui/UIImage.hpp"

#include "engine/audio/AudioSource.hpp"
#include "engine/core/SceneObject.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ui/ScaleRoutine.hpp"

void UIImage::Awake() {
  if (hidden) rect->transform().SetLocalScale(engine::Vec3(0.0f));
}

void UIImage::OnDisable() {
  if (!resetOnDisable) return;
  ResetContent();
  rect->transform().SetLocalScale(engine::Vec3(0.0f));
}

void UIImage::Draw(bool draw, float duration) {
  if (!sceneObject().ActiveInHierarchy()) return;
  Show(draw, duration);
}

void UIImage::DrawWith(bool draw, float duration, std::shared_ptr<engine::Sprite> picture,
                       const std::string& caption) {
  if (!sceneObject().ActiveInHierarchy()) return;
  // Filled before Show, so the panel grows with the new content already in place.
  icon->sprite = std::move(picture);
  description->text = caption;
  Show(draw, duration);
}

void UIImage::Show(bool draw, float duration) {
  if (hidden == !draw) return;
  // A motion still running would pull the same scale towards the old goal.
  if (scaleRoutine.IsRunning()) StopRoutine(scaleRoutine);
  hidden = !draw;
  if (draw && source) source->Play();
  scaleRoutine = StartRoutine(ui::ScaleRoutine(rect->transform(), draw ? engine::Vec3(ui::kShowOvershoot)
                                                                       : engine::Vec3(0.0f),
                                               duration, &OnDrawStart, &OnDrawEnd));
}

void UIImage::ResetContent() {
  engine::RectTransform& picture = *icon->rectTransform();
  // The parent comes first because the values set below are relative to it.
  picture.transform().SetParent(&rect->transform(), false);
  picture.SetAnchoredPosition({0, 0});
  picture.transform().SetLocalScale(engine::Vec3(1.0f));
  picture.transform().SetLocalRotation(engine::Quat(1, 0, 0, 0));
}

void UIImage::DrawDescription(bool value) { description->SetEnabled(value); }
