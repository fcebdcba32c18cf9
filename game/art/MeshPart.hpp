#pragma once
// A visible part of a content object: a primitive mesh placed, scaled and
// layered under its parent. The level's art is built from these.
#include <memory>

#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"

inline engine::SceneObject& MeshPart(engine::World& w, const char* name, engine::Transform& parent,
                                     engine::PrimitiveType shape, engine::Vec3 at, engine::Vec3 scale,
                                     std::shared_ptr<engine::Material> material, int layer) {
  auto& o = w.CreateObject(name, &parent);
  o.SetLayer(layer);
  o.transform().SetLocalPosition(at);
  o.transform().SetLocalScale(scale);
  o.AddComponent<engine::MeshRenderer>(engine::Mesh::Primitive(shape), std::move(material));
  return o;
}
