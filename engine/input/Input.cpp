/*
 * Turns queued device events into per-frame input state, and maps keys, pad buttons and pad axes
 * to and from text names. The Queue functions reject or clamp unusable values on entry, so
 * InputStep can index its state vectors without checking again. InputStep then drains the queue in
 * order, updating the held state and deriving the down and up edges from its changes. Pointer
 * events that pass its filter also go to the listeners, in the middle of the drain, so a listener
 * sees the events queued earlier already applied and the later ones not yet.
 */
#include "engine/input/Input.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/core/World.hpp"

namespace engine {
namespace {

// Indexed by the numeric value of Key, so the order must match the enum. A missing entry would
// still compile and leave a null pointer at the end, which KeyFromName would then compare against.
constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kNames = {
    "unknown", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space",
    "escape", "enter", "backspace", "tab", "left", "right", "up", "down", "leftshift", "rightshift",
    "leftcontrol", "rightcontrol", "leftalt", "rightalt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
    "f9", "f10", "f11", "f12"};

constexpr std::array<const char*, static_cast<std::size_t>(PadButton::Count)> kPadButtonNames = {
    "a",          "b",          "x",       "y",      "back",     "guide",   "start",
    "leftstick",  "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",    "misc1",      "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
constexpr std::array<const char*, static_cast<std::size_t>(PadAxis::Count)> kPadAxisNames = {
    "leftx", "lefty", "rightx", "righty", "lefttrigger", "righttrigger"};

bool IsTrigger(PadAxis axis) { return axis == PadAxis::TriggerLeft || axis == PadAxis::TriggerRight; }

}  // namespace

const char* PadButtonName(PadButton button) {
  auto i = static_cast<std::size_t>(button);
  return i < kPadButtonNames.size() ? kPadButtonNames[i] : "unknown";
}

// The match is exact and case-sensitive, unlike KeyFromName: "dpup" is found, "DpUp" gives Count.
PadButton PadButtonFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPadButtonNames.size(); ++i) {
    if (name == kPadButtonNames[i]) return static_cast<PadButton>(i);
  }
  return PadButton::Count;
}

const char* PadAxisName(PadAxis axis) {
  auto i = static_cast<std::size_t>(axis);
  return i < kPadAxisNames.size() ? kPadAxisNames[i] : "unknown";
}

PadAxis PadAxisFromName(std::string_view name) {
  for (std::size_t i = 0; i < kPadAxisNames.size(); ++i) {
    if (name == kPadAxisNames[i]) return static_cast<PadAxis>(i);
  }
  return PadAxis::Count;
}

Key KeyFromName(std::string_view name) {
  std::string lower;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold.
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // Starts at 1 because entry 0 is "unknown", which the fallback returns anyway.
  for (std::size_t i = 1; i < kNames.size(); ++i) {
    if (lower == kNames[i]) return static_cast<Key>(i);
  }
  return Key::Unknown;
}

const char* KeyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < kNames.size() ? kNames[i] : "unknown";
}

void InputSystem::QueueKey(Key key, bool down) {
  // Count would index one past the end of the held and edge vectors in InputStep.
  if (key == Key::Unknown || key == Key::Count) return;
  queue_.push_back({Queued::Kind::Key, key, down, {}});
}

void InputSystem::QueuePointer(PointerEvent event) {
  queue_.push_back({Queued::Kind::Pointer, Key::Unknown, false, event});
}

void InputSystem::QueuePadButton(PadButton button, bool down) {
  if (button == PadButton::Count) return;
  Queued q{Queued::Kind::PadButton, Key::Unknown, down, {}};
  q.button = button;
  queue_.push_back(q);
}

void InputSystem::QueuePadAxis(PadAxis axis, float value) {
  // NaN has to be stopped here, since std::clamp would let it through.
  if (axis == PadAxis::Count || !std::isfinite(value)) return;
  Queued q{Queued::Kind::PadAxis, Key::Unknown, false, {}};
  q.axis = axis;
  // For example, -0.3 becomes 0 on a trigger but stays -0.3 on a stick, and -1.5 on a stick
  // becomes -1.
  q.value = std::clamp(value, IsTrigger(axis) ? 0.0f : -1.0f, 1.0f);
  queue_.push_back(q);
}

float InputSystem::GetPadAxis(PadAxis axis) const {
  auto i = static_cast<std::size_t>(axis);
  return i < padAxes_.size() ? padAxes_[i] : 0.0f;
}

bool InputSystem::PointerHeld(int pointerId) const {
  return std::find(heldPointers_.begin(), heldPointers_.end(), pointerId) != heldPointers_.end();
}

bool InputSystem::AnyKeyHeld() const {
  for (bool b : held_) {
    if (b) return true;
  }
  return false;
}

void InputSystem::InputStep() {
  // Only the edges are reset; held state and axis values carry over until an event changes them.
  std::fill(down_.begin(), down_.end(), false);
  std::fill(up_.begin(), up_.end(), false);
  std::fill(padDown_.begin(), padDown_.end(), false);
  std::fill(padUp_.begin(), padUp_.end(), false);
  std::vector<Queued> events;
  // Taking the queue away first means an event queued by a listener during the loop waits for the
  // next step and cannot invalidate the iteration.
  events.swap(queue_);
  for (const Queued& e : events) {
    if (e.kind == Queued::Kind::PadButton) {
      auto i = static_cast<std::size_t>(e.button);
      // An edge needs a change of held state, so a repeated down adds none. A press and release in
      // one batch set both edges and leave the button not held.
      if (e.down && !padHeld_[i]) {
        padHeld_[i] = true;
        padDown_[i] = true;
      } else if (!e.down && padHeld_[i]) {
        padHeld_[i] = false;
        padUp_[i] = true;
      }
      continue;
    }
    if (e.kind == Queued::Kind::PadAxis) {
      // Axes have no edges; with several values queued for one axis, the last one wins.
      padAxes_[static_cast<std::size_t>(e.axis)] = e.value;
      continue;
    }
    if (e.kind == Queued::Kind::Key) {
      keyboardUsed_ = true;
      auto i = static_cast<std::size_t>(e.key);
      if (e.down && !held_[i]) {
        held_[i] = true;
        down_[i] = true;
      } else if (!e.down && held_[i]) {
        held_[i] = false;
        up_[i] = true;
      }
      continue;
    }
    const int id = e.pointer.pointerId;
    const bool wasHeld = PointerHeld(id);
    // A move with nothing pressed is only a hover; the canvas needs none.
    // A second press would end the first one's press on the interface.
    if ((e.pointer.type == PointerEvent::Type::Press) == wasHeld) continue;
    // From here on a press is of a new id, and a move or release is of a held one, so the find
    // below cannot return end(), which erase must not be given.
    pointerPosition_ = e.pointer.position;
    if (e.pointer.type == PointerEvent::Type::Press) heldPointers_.push_back(id);
    if (e.pointer.type == PointerEvent::Type::Release) {
      heldPointers_.erase(std::find(heldPointers_.begin(), heldPointers_.end(), id));
    }
    // Iterates over a copy, so a listener may add another without invalidating the loop; the new
    // one is first called for the next accepted event.
    auto listeners = pointerListeners_;
    for (auto& l : listeners) l(e.pointer);
  }
}

// Looked up on every call rather than cached, so the result follows whichever world is current.
InputSystem& Input::System() { return World::Current().GetSystem<InputSystem>(); }
bool Input::GetKey(Key key) { return System().GetKey(key); }
bool Input::GetKeyDown(Key key) { return System().GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return System().GetKeyUp(key); }

}  // namespace engine
