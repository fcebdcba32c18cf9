#include "engine/render/StaticBatch.hpp"

#include <map>
#include <memory>
#include <tuple>
#include <utility>

#include "engine/core/SceneObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace engine {
namespace {

// The scene shader carries a normal by the model's 3 x 3 part over each
// axis's squared scale (right for rotation times scale).
Vec3 SquaredScales(const glm::mat3& m) { return {glm::dot(m[0], m[0]), glm::dot(m[1], m[1]), glm::dot(m[2], m[2])}; }

struct Group {
  std::shared_ptr<Material> material;
  int layer = 0;
  std::vector<Vertex> vertices;  // in world space; normals as the shader would carry them
  std::vector<uint32_t> indices;
  Vec3 lo{0}, hi{0};
};

}  // namespace

std::vector<MeshRenderer*> StaticBatch::Combine(World& world, const std::vector<MeshRenderer*>& renderers,
                                                Transform* parent, const std::string& name) {
  // Faceted and smooth meshes are shaded by different programs, so they
  // cannot share a mesh; nor can pieces on different layers, which cameras
  // may tell apart.
  using Key = std::tuple<const Material*, bool, int>;
  std::map<Key, Group> groups;
  std::vector<Key> order;  // first seen first, so the result does not follow pointer values
  std::vector<MeshRenderer*> merged;
  for (MeshRenderer* r : renderers) {
    if (!r || !r->IsActiveAndEnabled() || !r->mesh || r->mesh->indices().empty()) continue;
    if (r->material() && r->material()->IsTransparent()) continue;
    const Mesh& mesh = *r->mesh;
    const Key key{r->material().get(), mesh.Faceted(), r->sceneObject().Layer()};
    auto [it, added] = groups.try_emplace(key);
    Group& g = it->second;
    if (added) {
      order.push_back(key);
      g.material = r->material();
      g.layer = r->sceneObject().Layer();
    }
    const Mat4& m = r->transform().LocalToWorld();
    const glm::mat3 m3(m);
    const Vec3 scales = SquaredScales(m3);
    const auto base = static_cast<uint32_t>(g.vertices.size());
    for (const Vertex& v : mesh.vertices()) {
      Vertex w;
      w.position = Vec3(m * Vec4(v.position, 1));
      w.normal = m3 * (v.normal / scales);
      w.uv = v.uv;
      if (g.vertices.empty()) g.lo = g.hi = w.position;
      g.lo = glm::min(g.lo, w.position);
      g.hi = glm::max(g.hi, w.position);
      g.vertices.push_back(w);
    }
    // A mirrored piece was drawn with culling off; turned, its triangles
    // face the same way as everyone else's and can be culled.
    const bool mirrored = glm::determinant(m3) < 0;
    const std::vector<uint32_t>& idx = mesh.indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
      g.indices.push_back(base + idx[i]);
      g.indices.push_back(base + idx[mirrored ? i + 2 : i + 1]);
      g.indices.push_back(base + idx[mirrored ? i + 1 : i + 2]);
    }
    merged.push_back(r);
  }

  std::vector<MeshRenderer*> made;
  for (const Key& key : order) {
    Group& g = groups.at(key);
    auto& object =
        world.CreateObject(name + " " + (g.material && !g.material->name.empty() ? g.material->name : "plain"), parent);
    object.SetLayer(g.layer);
    object.transform().SetPosition((g.lo + g.hi) * 0.5f);
    object.transform().SetRotation(math::kIdentity);
    // From world space into the new object's own, the way its matrix will
    // carry them back.
    const Mat4& placed = object.transform().LocalToWorld();
    const Mat4 back = glm::inverse(placed);
    const glm::mat3 placed3(placed);
    const glm::mat3 back3 = glm::inverse(placed3);
    const Vec3 scales = SquaredScales(placed3);
    for (Vertex& v : g.vertices) {
      v.position = Vec3(back * Vec4(v.position, 1));
      v.normal = scales * (back3 * v.normal);
    }
    auto mesh = std::make_shared<Mesh>(std::move(g.vertices), std::move(g.indices));
    made.push_back(&object.AddComponent<MeshRenderer>(std::move(mesh), g.material));
  }
  for (MeshRenderer* r : merged) r->SetEnabled(false);
  return made;
}

}  // namespace engine
