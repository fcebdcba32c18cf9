#pragma once
// An image on the graphics device that can be drawn into and sampled: a
// colour texture (RGBA8), with a depth buffer unless made without. Without a graphics device it
// only has its size, and drawing into it does nothing.
//
// Temporary targets come from a pool: GetTemporary hands out a free target
// of that size (making one if needed), ReleaseTemporary gives it back.
// Targets not asked for during a few frames are freed.
#include <cstdint>
#include <vector>

#include "engine/render/Texture.hpp"

namespace engine {

class RenderTexture {
 public:
  // Without `depth`, only the colour image: for targets that are only ever
  // copied into or drawn over flat (a held picture, a kept frame), which
  // saves a depth buffer of the same size.
  RenderTexture(int width, int height, bool depth = true);
  ~RenderTexture();
  RenderTexture(const RenderTexture&) = delete;
  RenderTexture& operator=(const RenderTexture&) = delete;

  static RenderTexture* GetTemporary(int width, int height);
  static void ReleaseTemporary(RenderTexture* texture);
  // Called once per drawn frame: frees the free temporaries not asked for
  // in the last `idleFrames` frames (0 frees every free one).
  static void ReleaseUnusedTemporaries(int idleFrames);

  int width() const { return width_; }
  int height() const { return height_; }
  // How the texture is sampled when it is the source of a blit.
  FilterMode filterMode = FilterMode::Bilinear;

  // Changes the size; the content is lost.
  void Resize(int width, int height);
  // Makes it the target of drawing, viewport covering it. False without a
  // graphics device.
  bool Bind();
  // RGBA8 pixels, top row first; empty without a graphics device.
  std::vector<uint8_t> ReadPixels();

  unsigned ColorTexture();
  unsigned Framebuffer();

 private:
  bool Ensure();
  void Free();

  int width_;
  int height_;
  unsigned framebuffer_ = 0;
  unsigned color_ = 0;
  unsigned depth_ = 0;
  uint64_t generation_ = 0;
  int allocatedWidth_ = 0;
  int allocatedHeight_ = 0;
  bool hasDepth_ = true;
};

}  // namespace engine
