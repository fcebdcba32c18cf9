#pragma once
// The triangles of the interface for one frame, in screen pixels (origin
// bottom-left), in drawing order, split into batches that share a picture.
// Built without any graphics device, so layout, fills and colours can be
// checked headless; CanvasRenderer hands it to OpenGL.
//
// A batch samples one of: nothing (plain colour), a texture (uv in [0, 1]),
// or a font's glyph atlas (uv in atlas pixels, since the atlas may grow
// while the frame is built).
#include <cstdint>
#include <vector>

#include "engine/math/Color.hpp"
#include "engine/math/Math.hpp"

namespace engine {

class Font;
class Texture;
class Transform;
struct GraphicItem;

// An element's local plane as it lands on the screen: local (x, y) to
// screen pixels, depth dropped. Cheaper than a full matrix per vertex.
struct ScreenPlane {
  Vec2 origin{0, 0}, xAxis{1, 0}, yAxis{0, 1};
  static ScreenPlane Of(const Transform& t);
  Vec2 operator()(float x, float y) const { return origin + xAxis * x + yAxis * y; }
};

struct CanvasVertex {
  Vec2 position{0, 0};
  Vec2 uv{0, 0};
  Color color;
};

struct CanvasBatch {
  enum class Source { Plain, Texture, FontAtlas };
  Source source = Source::Plain;
  const Texture* texture = nullptr;
  Font* font = nullptr;
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
};

class CanvasMesh {
 public:
  void Clear();
  // Picture for the triangles added next; continues the last batch when it
  // is the same.
  void UsePlain();
  void UseTexture(const Texture* texture);
  void UseFontAtlas(Font* font);

  uint32_t AddVertex(Vec2 position, Vec2 uv, Color color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Corners in order around the quad.
  void AddQuad(const CanvasVertex& a, const CanvasVertex& b, const CanvasVertex& c, const CanvasVertex& d);

  const std::vector<CanvasVertex>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<CanvasBatch>& batches() const { return batches_; }

 private:
  void Use(CanvasBatch::Source source, const Texture* texture, Font* font);

  std::vector<CanvasVertex> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<CanvasBatch> batches_;
  CanvasBatch current_;
};

// Builds the mesh of a draw list (UISystem::CollectGraphics): each graphic
// in order, its outlines first, coloured with the groups' alpha.
void BuildCanvasMesh(const std::vector<GraphicItem>& items, CanvasMesh& mesh);

}  // namespace engine
