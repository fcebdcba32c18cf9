#pragma once
// A list of listeners invoked with no argument in the order they were added.
// Listeners added or removed while the list is invoked take effect on the
// next invocation.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

class EventList {
 public:
  using Listener = std::function<void()>;
  using Id = uint64_t;

  // Returns an id for RemoveListener.
  Id AddListener(Listener listener) {
    listeners_.push_back({++lastId_, std::move(listener)});
    return lastId_;
  }
  void RemoveListener(Id id) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
      if (it->id == id) {
        listeners_.erase(it);
        return;
      }
    }
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t Count() const { return listeners_.size(); }

  void Invoke() const {
    auto snapshot = listeners_;
    for (auto& l : snapshot) l.fn();
  }

 private:
  struct Entry {
    Id id;
    Listener fn;
  };
  std::vector<Entry> listeners_;
  Id lastId_ = 0;
};

}  // namespace engine
