#pragma once
// Draws the interface with OpenGL 3.3 over the finished 3-D image: every
// canvas of a UISystem, as one CanvasMesh per frame, alpha-blended, with
// no depth test. Pictures come from the sprites' textures; text from the
// fonts' glyph atlases (single-channel GL_R8 textures).
//
// It owns its GL objects, made on the first draw with the context current
// and made again when the graphics device was attached anew. They are not
// freed on destruction: the context goes with the window, after the
// systems are gone.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/UISystem.hpp"

namespace engine {

class Font;

class CanvasRenderer {
 public:
  explicit CanvasRenderer(UISystem& ui) : ui_(ui) {}

  // Draws into the current framebuffer of width x height pixels.
  void Draw(int width, int height);

  // Adds a renderer of `ui` to the world's RenderSystem as an overlay and
  // stores it in `out`. False while the world has no RenderSystem.
  static bool Attach(UISystem& ui, std::shared_ptr<CanvasRenderer>& out);

 private:
  struct AtlasTexture {
    unsigned handle = 0;
    int size = 0;
    uint64_t version = 0;
  };
  bool EnsureDevice();
  unsigned AtlasHandle(const Font& font, int& size);

  UISystem& ui_;
  std::vector<GraphicItem> items_;
  CanvasMesh mesh_;
  uint64_t generation_ = 0;  // GraphicsDevice generation of the GL objects
  bool deviceReady_ = false;
  bool deviceFailed_ = false;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, white_ = 0;
  int uScreen_ = -1, uUvScale_ = -1, uMode_ = -1, uTexture_ = -1;
  std::unordered_map<uint64_t, AtlasTexture> atlases_;  // by Font::Id()
};

}  // namespace engine
