#include "engine/input/Input.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

#include "engine/core/World.hpp"

namespace engine {
namespace {

constexpr std::array<const char*, static_cast<std::size_t>(Key::Count)> kNames = {
    "unknown", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o", "p", "q", "r",
    "s", "t", "u", "v", "w", "x", "y", "z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "space",
    "escape", "enter", "backspace", "tab", "left", "right", "up", "down", "leftshift", "rightshift",
    "leftcontrol", "rightcontrol", "leftalt", "rightalt", "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8",
    "f9", "f10", "f11", "f12"};

}  // namespace

Key KeyFromName(std::string_view name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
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
  if (key == Key::Unknown || key == Key::Count) return;
  queue_.push_back({true, key, down, {}});
}

void InputSystem::QueuePointer(PointerEvent event) { queue_.push_back({false, Key::Unknown, false, event}); }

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
  std::fill(down_.begin(), down_.end(), false);
  std::fill(up_.begin(), up_.end(), false);
  std::vector<Queued> events;
  events.swap(queue_);
  for (const Queued& e : events) {
    if (e.isKey) {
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
    pointerPosition_ = e.pointer.position;
    if (e.pointer.type == PointerEvent::Type::Press) heldPointers_.push_back(id);
    if (e.pointer.type == PointerEvent::Type::Release) {
      heldPointers_.erase(std::find(heldPointers_.begin(), heldPointers_.end(), id));
    }
    auto listeners = pointerListeners_;
    for (auto& l : listeners) l(e.pointer);
  }
}

InputSystem& Input::System() { return World::Current().GetSystem<InputSystem>(); }
bool Input::GetKey(Key key) { return System().GetKey(key); }
bool Input::GetKeyDown(Key key) { return System().GetKeyDown(key); }
bool Input::GetKeyUp(Key key) { return System().GetKeyUp(key); }

}  // namespace engine
