/*
 * Walks the world's object slots and writes a line for each living object. Local values and the
 * world position come from the transform, whose world placement is computed on demand, so dumping
 * also brings cached placements up to date.
 */
#include "engine/core/StateDump.hpp"

#include <cstdio>

#include "engine/core/World.hpp"

namespace engine {

namespace {

std::string PathOf(const SceneObject& o) {
  std::string path = o.Name();
  // Each ancestor is put in front: C under B under A gives "A/B/C".
  for (const Transform* p = o.transform().Parent(); p; p = p->Parent()) path = p->sceneObject().Name() + "/" + path;
  return path;
}

void Append(std::string& out, const char* label, const float* v, int n) {
  char buf[32];
  out += ' ';
  out += label;
  for (int i = 0; i < n; ++i) {
    // %a is exact: a difference in the last bit shows.
    std::snprintf(buf, sizeof buf, " %a", static_cast<double>(v[i]));
    out += buf;
  }
}

}  // namespace

std::string DumpWorldState(const World& world) {
  std::string out;
  for (const auto& slot : world.Objects()) {
    if (!slot || !slot->IsAlive()) continue;
    const SceneObject& o = *slot;
    const Transform& t = o.transform();
    out += PathOf(o);
    out += o.ActiveSelf() ? " self:on" : " self:off";
    out += o.ActiveInHierarchy() ? " hierarchy:on" : " hierarchy:off";
    Vec3 lp = t.LocalPosition(), ls = t.LocalScale(), wp = t.Position();
    Quat lr = t.LocalRotation();
    // Copied into a fixed w, x, y, z order, independent of how Quat lays out its members.
    const float rot[] = {lr.w, lr.x, lr.y, lr.z};
    // Append reads three floats starting at x, so x, y and z must lie side by side in Vec3.
    Append(out, "local", &lp.x, 3);
    Append(out, "rotation", rot, 4);
    Append(out, "scale", &ls.x, 3);
    Append(out, "world", &wp.x, 3);
    out += '\n';
  }
  return out;
}

}  // namespace engine
