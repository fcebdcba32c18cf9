#include "engine/core/DebugDraw.hpp"

#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace engine {
namespace {

struct Store {
  std::vector<DebugLine> lines;
  int64_t frame = -1;
  const World* world = nullptr;
};

Store& TheStore() {
  static Store store;
  return store;
}

// Lines of an earlier frame (or of another world) are dropped lazily, so no
// system has to remember to clear them.
void Expire(Store& s) {
  const World* w = World::CurrentOrNull();
  int64_t frame = w ? w->clock().frameCount : -1;
  if (frame != s.frame || w != s.world) {
    s.lines.clear();
    s.frame = frame;
    s.world = w;
  }
}

}  // namespace

void DebugDraw::Line(Vec3 from, Vec3 to, Color color) {
  Store& s = TheStore();
  Expire(s);
  s.lines.push_back({from, to, color});
}

const std::vector<DebugLine>& DebugDraw::Lines() {
  Store& s = TheStore();
  Expire(s);
  return s.lines;
}

void DebugDraw::Clear() { TheStore().lines.clear(); }

}  // namespace engine
