/*
 * Turns a pad button or key into pointer events on `target`. Each frame a running hold is checked
 * first and ended when the input is up or the button is disabled or hidden; otherwise a fresh
 * press starts one if a raycast at the button reaches it.
 */
#include "game/ui/PadHold.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/UISystem.hpp"
#include "game/ui/UIButton.hpp"

namespace {

bool FingerWouldReach(const UIButton& b) {
  if (!b.IsActiveAndEnabled() || b.hidden) return false;
  const engine::UISystem* ui = b.world().FindSystem<engine::UISystem>();
  if (ui == nullptr) return false;
  // A screen-space canvas: world units are pixels.
  const engine::Vec3 p = b.transform().Position();
  const engine::RaycastHit hit = ui->Raycast({p.x, p.y});
  // The graphic hit may be a child of the button, so the owner is looked up through its parents.
  return hit && hit.interactable && hit.graphic->sceneObject().GetComponentInParent<UIButton>() == &b;
}

}  // namespace

void PadHold::Update() {
  const engine::InputSystem& input = engine::Input::System();
  UIButton& b = *target;
  const bool hasKey = key != engine::Key::Unknown;
  const bool held = input.GetPadButton(button) || (hasKey && input.GetKey(key));
  if (holding_ && (!held || !b.IsActiveAndEnabled() || b.hidden)) {
    Release();
    return;
  }
  const bool went = input.GetPadButtonDown(button) || (hasKey && input.GetKeyDown(key));
  if (!holding_ && went && FingerWouldReach(b)) {
    // Set before the listeners run: if they disable this component, `OnDisable` still sends the
    // release.
    holding_ = true;
    engine::PointerEventData data;
    data.pointerId = -2;
    world().Guard(b, "OnPointerDown", [&] { b.OnPointerDown(data); });
  }
}

void PadHold::OnDisable() {
  if (holding_) Release();
}

void PadHold::Release() {
  // Cleared first, so a lost target leaves no hold behind and a listener that disables this
  // component causes no second release.
  holding_ = false;
  if (!target) return;
  UIButton& b = *target;
  engine::PointerEventData data;
  data.pointerId = -2;
  world().Guard(b, "OnPointerUp", [&] { b.OnPointerUp(data); });
}
