#pragma once
// The interface service: it knows the enabled canvases, keeps their layout
// in step with the screen, lists what they draw, finds what lies under the
// pointer and routes pointer events to the components that handle them.
// Created on first use (a canvas creates it when enabled); it listens to
// the InputSystem's pointer events, which arrive in step 4 of the frame.
//
// Drawing order: canvases by ascending sortingOrder (ties in the order they
// were enabled), then each canvas's objects depth first: a parent before
// its children, earlier siblings before later ones, components of one
// object in the order added. Later means on top.
//
// A press goes to the top-most graphic under the pointer that is a raycast
// target with every group above it blocking raycasts. When one of those
// groups is not interactable, the press stops there and reaches nobody.
// Otherwise, from the graphic's object upwards, the nearest object with an
// enabled pointer-down handler takes the press (failing that, one with an
// up or click handler), and the nearest with a drag handler takes the
// drags. Drags and the release go to those objects wherever the pointer
// goes, for as long as their handlers are enabled and their objects active;
// a click follows the release when the pointer is released over the object
// that took the press. Each pointer id is followed on its own.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Object.hpp"
#include "engine/core/WorldSystem.hpp"
#include "engine/input/Input.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Canvas;
class CanvasRenderer;
class Graphic;
class SceneObject;

// One graphic of the draw list, with what the groups above it make of it.
struct GraphicItem {
  Graphic* graphic = nullptr;
  // Product of the alphas of the groups above, within [0, 1].
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
};

struct RaycastHit {
  Graphic* graphic = nullptr;
  // False when a group above the graphic is not interactable.
  bool interactable = false;
  explicit operator bool() const { return graphic != nullptr; }
};

class UISystem : public WorldSystem {
 public:
  explicit UISystem(World& world);
  ~UISystem() override;
  int Order() const override { return -90; }

  // Screen pixels the pointer must move away from its press before drags
  // begin. 0: the first move is a drag, as a joystick wants.
  float dragThreshold = 0;

  // Called by canvases as they are enabled and disabled.
  void Register(Canvas& canvas);
  void Unregister(Canvas& canvas);
  // Enabled root canvases in drawing order.
  std::vector<Canvas*> Canvases() const;
  // Places every canvas for the current screen size.
  void RefreshCanvases();

  // Every graphic to draw this frame, in drawing order.
  void CollectGraphics(std::vector<GraphicItem>& out) const;
  // The graphic that a press at `screenPoint` lands on (see above).
  RaycastHit Raycast(Vec2 screenPoint) const;

  // Routes one pointer event to the handlers.
  void HandlePointer(const PointerEvent& event);
  // The object that took the press of this pointer; null when it is not
  // down or nothing took it.
  SceneObject* PressTarget(int pointerId) const;

  void FrameBegin() override;
  void SceneUnloading() override;

 private:
  struct Registered {
    Canvas* canvas;
    uint64_t sequence;
  };
  struct PointerState {
    Vec2 pressPosition{0, 0};
    Vec2 lastPosition{0, 0};
    Ref<SceneObject> press;
    Ref<SceneObject> drag;
    bool dragging = false;
  };

  void Press(const PointerEvent& e);
  void Move(const PointerEvent& e);
  void Release(const PointerEvent& e);

  std::vector<Registered> canvases_;
  uint64_t nextSequence_ = 0;
  std::map<int, PointerState> pointers_;
  std::shared_ptr<CanvasRenderer> renderer_;
  bool rendererAttached_ = false;
};

}  // namespace engine
