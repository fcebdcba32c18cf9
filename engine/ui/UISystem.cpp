/*
 * Routes pointer events to interface components and lists the graphics in drawing order. Canvases
 * register here; a walk over the sorted root canvases yields graphics from back to front, and hit
 * testing reads that list backwards. A press stores the objects chosen for it under the pointer's
 * id, later moves and the release work from that entry, and the release removes it. Handlers are
 * called through World::Guard.
 */
#include "engine/ui/UISystem.hpp"

#include <algorithm>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/CanvasRenderer.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/PointerEvents.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

namespace {

struct GroupState {
  float alpha = 1;
  bool blocksRaycasts = true;
  bool interactable = true;
};

// Depth-first walk that lists a parent's graphics before its children's, so later items lie on
// top. `state` is passed by value: what a group changes reaches its own object and descendants but
// not siblings.
void Walk(const Transform& t, GroupState state, bool isRoot, std::vector<GraphicItem>& out) {
  const SceneObject& o = t.sceneObject();
  if (!o.ActiveInHierarchy()) return;
  for (const auto& c : o.Components()) {
    if (!isRoot) {
      // A disabled inner canvas hides its branch.
      if (auto* inner = dynamic_cast<const Canvas*>(c.get()); inner && !inner->enabled()) return;
    }
    auto* g = dynamic_cast<const CanvasGroup*>(c.get());
    if (!g || !g->enabled()) continue;
    // Forgets what was inherited before applying this group's own values. Otherwise alphas
    // multiply: 0.5 inside 0.5 gives 0.25.
    if (g->ignoreParentGroups) state = GroupState{};
    state.alpha *= math::Clamp01(g->alpha);
    state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    state.interactable = state.interactable && g->interactable;
  }
  // A second pass, so that a group affects the graphics on its own object whichever component
  // comes first.
  for (const auto& c : o.Components()) {
    auto* g = dynamic_cast<Graphic*>(c.get());
    if (!g || !g->enabled() || !g->rectTransform()) continue;
    out.push_back({g, state.alpha, state.blocksRaycasts, state.interactable});
  }
  for (const Transform* child : t.Children()) Walk(*child, state, false, out);
}

template <class I>
bool HasHandler(const SceneObject& o) {
  // The handler interfaces don't derive from Component, so the cast goes sideways through the
  // object's real type.
  for (const auto& c : o.Components()) {
    if (dynamic_cast<I*>(c.get()) && c->IsActiveAndEnabled()) return true;
  }
  return false;
}

// The nearest object from `start` upwards with an enabled handler of I.
template <class I>
SceneObject* FindHandler(SceneObject* start) {
  for (Transform* t = start ? &start->transform() : nullptr; t; t = t->Parent()) {
    if (HasHandler<I>(t->sceneObject())) return &t->sceneObject();
  }
  return nullptr;
}

// Calls `call` on every enabled handler of I on `target`.
template <class I, class F>
void Send(World& world, SceneObject* target, const char* name, F&& call) {
  if (!target || !target->ActiveInHierarchy()) return;
  // Handlers may add components: take the list first.
  std::vector<Component*> handlers;
  for (const auto& c : target->Components()) {
    if (dynamic_cast<I*>(c.get())) handlers.push_back(c.get());
  }
  for (Component* c : handlers) {
    // Tested at the moment of the call, because an earlier handler in the list may have disabled
    // this one.
    if (!c->IsActiveAndEnabled()) continue;
    world.Guard(*c, name, [&] { call(*dynamic_cast<I*>(c)); });
  }
}

}  // namespace

UISystem::UISystem(World& world) : WorldSystem(world) {
  world.GetSystem<InputSystem>().AddPointerListener([this](const PointerEvent& e) { HandlePointer(e); });
}

UISystem::~UISystem() = default;

void UISystem::Register(Canvas& canvas) {
  // Registering twice is harmless and keeps the canvas's first sequence number.
  for (const Registered& r : canvases_) {
    if (r.canvas == &canvas) return;
  }
  // Sequence numbers are not reused, so a canvas that is unregistered and registered again goes
  // above others of equal sortingOrder.
  canvases_.push_back({&canvas, nextSequence_++});
}

void UISystem::Unregister(Canvas& canvas) {
  canvases_.erase(std::remove_if(canvases_.begin(), canvases_.end(), [&](const Registered& r) { return r.canvas == &canvas; }),
                  canvases_.end());
}

std::vector<Canvas*> UISystem::Canvases() const {
  std::vector<Registered> sorted;
  for (const Registered& r : canvases_) {
    // Inner canvases are left out because the walk reaches them through their root; listing them
    // would collect their graphics twice.
    if (r.canvas->IsActiveAndEnabled() && r.canvas->IsRootCanvas()) sorted.push_back(r);
  }
  std::stable_sort(sorted.begin(), sorted.end(), [](const Registered& a, const Registered& b) {
    if (a.canvas->sortingOrder != b.canvas->sortingOrder) return a.canvas->sortingOrder < b.canvas->sortingOrder;
    return a.sequence < b.sequence;
  });
  std::vector<Canvas*> out;
  for (const Registered& r : sorted) out.push_back(r.canvas);
  return out;
}

void UISystem::RefreshCanvases() {
  for (Canvas* c : Canvases()) c->Refresh();
}

void UISystem::CollectGraphics(std::vector<GraphicItem>& out) const {
  for (Canvas* c : Canvases()) Walk(c->transform(), GroupState{}, true, out);
}

RaycastHit UISystem::Raycast(Vec2 screenPoint) const {
  std::vector<GraphicItem> items;
  CollectGraphics(items);
  // The last item collected is drawn on top, so the first hit from the end wins. A graphic that
  // isn't interactable still ends the search and shields what lies behind it; one whose groups
  // don't block raycasts is passed through.
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
    if (RectangleContainsScreenPoint(*it->graphic->rectTransform(), screenPoint, nullptr)) {
      return RaycastHit{it->graphic, it->interactable};
    }
  }
  return {};
}

SceneObject* UISystem::PressTarget(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it == pointers_.end() ? nullptr : it->second.press.Get();
}

void UISystem::HandlePointer(const PointerEvent& e) {
  switch (e.type) {
    case PointerEvent::Type::Press: Press(e); break;
    case PointerEvent::Type::Move: Move(e); break;
    case PointerEvent::Type::Release: Release(e); break;
  }
}

void UISystem::Press(const PointerEvent& e) {
  // A second press without a release (a lost release event) ends the first.
  if (pointers_.count(e.pointerId)) Release({PointerEvent::Type::Release, pointers_[e.pointerId].lastPosition, e.pointerId});
  RefreshCanvases();
  RaycastHit hit = Raycast(e.position);
  PointerState state;
  state.pressPosition = e.position;
  state.lastPosition = e.position;
  SceneObject* current = hit ? &hit.graphic->sceneObject() : nullptr;
  if (hit && hit.interactable) {
    // Each search climbs the whole parent chain before the next kind is tried, so a parent with a
    // down handler takes the press ahead of a nearer object that only handles clicks.
    SceneObject* press = FindHandler<IPointerDownHandler>(current);
    if (!press) press = FindHandler<IPointerUpHandler>(current);
    if (!press) press = FindHandler<IPointerClickHandler>(current);
    state.press = press;
    // Looked up on its own, so the object dragged may differ from the one pressed, such as a
    // scrolling parent around a button.
    state.drag = FindHandler<IDragHandler>(current);
  }
  // Stored even when nothing was hit, and before the handlers run, so PressTarget already answers
  // for this press inside OnPointerDown.
  pointers_[e.pointerId] = state;

  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = e.position;
  data.pressPosition = e.position;
  data.pointerPress = state.press.Get();
  data.pointerCurrent = current;
  Send<IPointerDownHandler>(world(), state.press.Get(), "OnPointerDown",
                            [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void UISystem::Move(const PointerEvent& e) {
  auto it = pointers_.find(e.pointerId);
  // Moves without a press, such as a hovering mouse, are ignored.
  if (it == pointers_.end()) return;
  PointerState& state = it->second;
  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = e.position;
  data.pressPosition = state.pressPosition;
  data.delta = e.position - state.lastPosition;
  data.pointerPress = state.press.Get();
  // Updated after the delta is taken and before the early returns, so movement below the threshold
  // isn't saved up for the first drag.
  state.lastPosition = e.position;
  SceneObject* drag = state.drag.Get();
  if (!drag) return;
  if (!state.dragging) {
    // Measures the straight distance from the press, not the path. With a threshold of 10, two
    // moves of 6 along x start the drag on the second, at distance 12 with a delta of 6.
    if (glm::length(e.position - state.pressPosition) < dragThreshold) return;
    state.dragging = true;
    data.dragging = true;
    Send<IBeginDragHandler>(world(), drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(data); });
  }
  data.dragging = true;
  // The event that crosses the threshold sends both OnBeginDrag and OnDrag.
  Send<IDragHandler>(world(), drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(data); });
}

void UISystem::Release(const PointerEvent& e) {
  auto it = pointers_.find(e.pointerId);
  if (it == pointers_.end()) return;
  // Copied and erased before any handler runs, so PressTarget returns null for this pointer during
  // the release callbacks.
  PointerState state = it->second;
  pointers_.erase(it);

  RefreshCanvases();
  RaycastHit hit = Raycast(e.position);
  PointerEventData data;
  data.pointerId = e.pointerId;
  data.position = e.position;
  data.pressPosition = state.pressPosition;
  data.delta = e.position - state.lastPosition;
  data.pointerPress = state.press.Get();
  data.pointerCurrent = hit ? &hit.graphic->sceneObject() : nullptr;
  data.dragging = state.dragging;

  SceneObject* press = state.press.Get();
  Send<IPointerUpHandler>(world(), press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // A click needs the search from the graphic now under the pointer to end at the pressed object,
  // so releasing over another child of the same button still counts. A drag in between doesn't
  // cancel it.
  if (press && hit && hit.interactable && FindHandler<IPointerClickHandler>(data.pointerCurrent) == press) {
    Send<IPointerClickHandler>(world(), press, "OnPointerClick", [&](IPointerClickHandler& h) { h.OnPointerClick(data); });
  }
  // The end of a drag comes last, after the up and click callbacks.
  if (state.dragging) {
    Send<IEndDragHandler>(world(), state.drag.Get(), "OnEndDrag", [&](IEndDragHandler& h) { h.OnEndDrag(data); });
  }
}

void UISystem::FrameBegin() {
  RefreshCanvases();
  // Tried again each frame until attaching succeeds, then left alone.
  if (!rendererAttached_) rendererAttached_ = CanvasRenderer::Attach(*this, renderer_);
}

// Drops presses in progress without sending up or end-drag events; a later release finds no entry
// and does nothing.
void UISystem::SceneUnloading() { pointers_.clear(); }

}  // namespace engine
