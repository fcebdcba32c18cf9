/*
 * Manages off-screen colour images, optionally with a depth buffer, and lends out reusable ones
 * from a shared pool. The constructor and Resize only record a size; the GL objects are made in
 * Ensure, which binding, handing out GL names and reading back all go through first. Ensure
 * rebuilds them when the size or the device generation has changed. Pooled images are borrowed
 * with GetTemporary, given back with ReleaseTemporary and destroyed by ReleaseUnusedTemporaries,
 * which also advances the counter that ages them.
 */
#include "engine/render/RenderTexture.hpp"

#include "engine/render/Gl.hpp"

#include <algorithm>
#include <memory>

#include "engine/core/Log.hpp"
#include "engine/render/GraphicsDevice.hpp"

namespace engine {
namespace {

struct PoolEntry {
  // Held by pointer so that a lent texture keeps its address when the vector grows or entries are
  // erased around it.
  std::unique_ptr<RenderTexture> texture;
  bool inUse = false;
  int64_t lastUsed = 0;
};

struct Pool {
  std::vector<PoolEntry> entries;
  int64_t frame = 0;
};

Pool& ThePool() {
  static Pool pool;
  return pool;
}

}  // namespace

RenderTexture::RenderTexture(int width, int height, bool depth)
    : width_(std::max(1, width)), height_(std::max(1, height)), hasDepth_(depth) {}

RenderTexture::~RenderTexture() { Free(); }

void RenderTexture::Free() {
  // Names from another generation are only forgotten, since in the current context the same
  // numbers may belong to other objects.
  if (generation_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
  }
  framebuffer_ = color_ = depth_ = 0;
  allocatedWidth_ = allocatedHeight_ = 0;
}

// GL storage stays as it is until the next Ensure, which drops the old picture if the size then
// differs.
void RenderTexture::Resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

bool RenderTexture::Ensure() {
  if (!GraphicsDevice::IsAvailable()) return false;
  if (generation_ != GraphicsDevice::Generation()) {
    framebuffer_ = color_ = depth_ = 0;  // stale names of an earlier context
    allocatedWidth_ = allocatedHeight_ = 0;
    generation_ = GraphicsDevice::Generation();
  }
  // This path leaves the GL bindings alone, while a rebuild ends with the new framebuffer bound,
  // so even ColorTexture can change the current target.
  if (framebuffer_ && allocatedWidth_ == width_ && allocatedHeight_ == height_) return true;
  Free();
  generation_ = GraphicsDevice::Generation();
  glGenTextures(1, &color_);
  glBindTexture(GL_TEXTURE_2D, color_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The image has a single mip level, and GL's default minifying filter expects a full chain,
  // without which the texture could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  if (hasDepth_) {
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  }
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  if (hasDepth_) glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("Graphics: render target " + std::to_string(width_) + "x" + std::to_string(height_) +
               " is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Free();
    return false;
  }
  allocatedWidth_ = width_;
  allocatedHeight_ = height_;
  return true;
}

bool RenderTexture::Bind() {
  if (!Ensure()) return false;
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glViewport(0, 0, width_, height_);
  return true;
}

unsigned RenderTexture::ColorTexture() { return Ensure() ? color_ : 0; }
unsigned RenderTexture::Framebuffer() { return Ensure() ? framebuffer_ : 0; }

std::vector<uint8_t> RenderTexture::ReadPixels() {
  std::vector<uint8_t> out;
  if (!Ensure()) return out;
  const auto w = static_cast<std::size_t>(width_), h = static_cast<std::size_t>(height_);
  std::vector<uint8_t> raw(w * h * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // GL rows run bottom-up; callers get the top row first.
  out.resize(raw.size());
  // With h = 3, output row 0 comes from raw row 2 and row 2 from raw row 0.
  for (std::size_t y = 0; y < h; ++y) {
    std::copy_n(raw.data() + (h - 1 - y) * w * 4, w * 4, out.data() + y * w * 4);
  }
  return out;
}

// Only an exact size match is reused, and it still holds the previous borrower's picture.
RenderTexture* RenderTexture::GetTemporary(int width, int height) {
  Pool& pool = ThePool();
  width = std::max(1, width);
  height = std::max(1, height);
  for (PoolEntry& e : pool.entries) {
    if (!e.inUse && e.texture->width() == width && e.texture->height() == height) {
      e.inUse = true;
      e.lastUsed = pool.frame;
      e.texture->filterMode = FilterMode::Bilinear;
      return e.texture.get();
    }
  }
  pool.entries.push_back({std::make_unique<RenderTexture>(width, height), true, pool.frame});
  return pool.entries.back().texture.get();
}

// A pointer that is not in the pool, null included, is ignored.
void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
  for (PoolEntry& e : ThePool().entries) {
    if (e.texture.get() == texture) {
      e.inUse = false;
      return;
    }
  }
}

void RenderTexture::ReleaseUnusedTemporaries(int idleFrames) {
  Pool& pool = ThePool();
  ++pool.frame;
  std::erase_if(pool.entries, [&](const PoolEntry& e) {
    // Age counts from the borrowing, not the release: with idleFrames 3, a free image borrowed at
    // frame 10 survives frame 13 and goes at 14.
    return !e.inUse && (idleFrames <= 0 || pool.frame - e.lastUsed > idleFrames);
  });
}

}  // namespace engine
