#pragma once
// What the interface tells components about the pointer, and the handler
// interfaces through which it tells them. A component takes an event by
// also deriving from the handler interface:
//
//   class MovePad : public Component, public IPointerDownHandler, ... { ... };
//
// Routing (UISystem): a press goes to the top-most graphic under the
// pointer that takes it; the handlers are found on that graphic's object or
// the nearest parent that has one. Drags and the release go to the objects
// that took the press, wherever the pointer is by then. Each handler runs
// as a callback of its component: an exception ends only that call.
#include "engine/math/Math.hpp"

namespace engine {

class Camera;
class SceneObject;

struct PointerEventData {
  int pointerId = 0;
  // Screen pixels, origin bottom-left, y up.
  Vec2 position{0, 0};
  Vec2 pressPosition{0, 0};
  // Movement since the pointer's previous event.
  Vec2 delta{0, 0};
  // The camera the pressed canvas is seen through; null for an overlay.
  const Camera* pressEventCamera = nullptr;
  // The object that took the press (null when none did).
  SceneObject* pointerPress = nullptr;
  // The object of the graphic under the pointer at this event (null over
  // nothing that takes the pointer).
  SceneObject* pointerCurrent = nullptr;
  // True from the first drag until the release.
  bool dragging = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& data) = 0;
};

// Released over the object that took the press.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(const PointerEventData& data) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(const PointerEventData& data) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& data) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(const PointerEventData& data) = 0;
};

}  // namespace engine
