/*
 * Turns the frame's draw list into vertices, indices and batches. BuildCanvasMesh hands the mesh
 * to one graphic after another; a graphic picks its picture through the Use calls, then adds
 * vertices and triangles. Picking a picture only records it: AddTriangle opens a batch when the
 * recorded picture differs from the last batch's. Clear has to come before a new frame, since
 * everything else appends.
 */
#include "engine/ui/CanvasMesh.hpp"

#include "engine/core/SceneObject.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/Outline.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine {

// Matrices are column-major: m[3] holds the translation, m[0] and m[1] the images of the local x
// and y axes, so rotation and scale carry over.
ScreenPlane ScreenPlane::Of(const Transform& t) {
  const Mat4& m = t.LocalToWorld();
  return {Vec2(m[3]), Vec2(m[0]), Vec2(m[1])};
}

void CanvasMesh::Clear() {
  vertices_.clear();
  indices_.clear();
  batches_.clear();
  current_ = CanvasBatch{};
}

void CanvasMesh::Use(CanvasBatch::Source source, const Texture* texture, Font* font) {
  current_.source = source;
  current_.texture = texture;
  current_.font = font;
}
void CanvasMesh::UsePlain() { Use(CanvasBatch::Source::Plain, nullptr, nullptr); }
void CanvasMesh::UseTexture(const Texture* texture) {
  if (texture) {
    Use(CanvasBatch::Source::Texture, texture, nullptr);
  } else {
    UsePlain();
  }
}
void CanvasMesh::UseFontAtlas(Font* font) { Use(CanvasBatch::Source::FontAtlas, nullptr, font); }

uint32_t CanvasMesh::AddVertex(Vec2 position, Vec2 uv, Color color) {
  vertices_.push_back({position, uv, color});
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void CanvasMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // Only the last batch is compared. Pictures A, B, A give three batches, because joining the two
  // A runs would change what is drawn over what.
  bool same = !batches_.empty() && batches_.back().source == current_.source &&
              batches_.back().texture == current_.texture && batches_.back().font == current_.font;
  if (!same) {
    CanvasBatch b2 = current_;
    b2.firstIndex = static_cast<uint32_t>(indices_.size());
    b2.indexCount = 0;
    batches_.push_back(b2);
  }
  indices_.insert(indices_.end(), {a, b, c});
  batches_.back().indexCount += 3;
}

void CanvasMesh::AddQuad(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c, const CanvasVertex& d) {
  uint32_t ia = AddVertex(a.position, a.uv, a.color);
  uint32_t ib = AddVertex(b.position, b.uv, b.color);
  uint32_t ic = AddVertex(c.position, c.uv, c.color);
  uint32_t id = AddVertex(d.position, d.uv, d.color);
  AddTriangle(ia, ib, ic);
  AddTriangle(ia, ic, id);
}

void BuildCanvasMesh(const std::vector<GraphicItem>& items, CanvasMesh& mesh) {
  for (const GraphicItem& item : items) {
    // A faded-out screen costs nothing to draw.
    if (item.alpha <= 0) continue;
    const Graphic& g = *item.graphic;
    for (const Outline* o : g.sceneObject().GetComponents<Outline>()) {
      if (!o->IsActiveAndEnabled()) continue;
      // Alphas multiply: effect 0.8, graphic 0.5 and groups 0.5 give 0.2. Without useGraphicAlpha
      // an outline is drawn even around a fully clear graphic, as the tint is checked later.
      Color c = o->effectColor;
      if (o->useGraphicAlpha) c.a *= g.color.a;
      c.a *= item.alpha;
      g.BuildMesh(mesh, c, o->effectDistance);
    }
    Color tint = g.color;
    tint.a *= item.alpha;
    // A clear hit area (a joystick's half of the screen, a button's touch
    // rectangle) only takes the pointer; blending it would cost a software
    // rasteriser a pass over every pixel it covers.
    if (tint.a <= 0) continue;
    g.BuildMesh(mesh, tint, {0, 0});
  }
}

}  // namespace engine
