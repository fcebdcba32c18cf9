/*
 * Keeps a picture as RGBA8 bytes in main memory and hands it to OpenGL only when a handle is asked
 * for. Pixels come from the caller, an image file or a built-in formula, and pass through
 * SetPixels, which raises a version number. GpuHandle compares that number with the one last
 * uploaded, and the device generation with the one its handle was made under, to choose between
 * reusing, refilling and recreating the GL texture. The bytes stay after an upload, so a new
 * device can be served from them.
 */
#include "engine/render/Texture.hpp"

#include "engine/render/Gl.hpp"
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Log.hpp"
#include "engine/render/GraphicsDevice.hpp"

namespace engine {
namespace {

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// White pictures whose alpha is drawn by `alpha(x, y)` with x, y in [-1, 1]
// (y up), so sprites take their colour from the renderer.
template <class F>
std::shared_ptr<Texture> Picture(int size, F alpha) {
  std::vector<uint8_t> px(static_cast<std::size_t>(size * size * 4));
  for (int row = 0; row < size; ++row) {
    for (int col = 0; col < size; ++col) {
      // Sampled at pixel centres, which keeps shapes symmetric: with size 4 the columns fall at
      // -0.75, -0.25, 0.25 and 0.75. Row 0 gets the highest y, so the top row is stored first.
      float x = (static_cast<float>(col) + 0.5f) / static_cast<float>(size) * 2 - 1;
      float y = 1 - (static_cast<float>(row) + 0.5f) / static_cast<float>(size) * 2;
      auto i = static_cast<std::size_t>((row * size + col) * 4);
      px[i] = px[i + 1] = px[i + 2] = 255;
      px[i + 3] = ToByte(alpha(x, y));
    }
  }
  return std::make_shared<Texture>(size, size, std::move(px));
}

// Alpha from the distance inside an outline: 0 on it or outside, rising evenly to 1 at `softness`
// within, which must be above 0.
float Edge(float distanceInside, float softness) { return std::clamp(distanceInside / softness, 0.0f, 1.0f); }

std::shared_ptr<Texture> MakeProcedural(const std::string& name) {
  const float px = 2.0f / 64.0f;  // one pixel in picture units
  if (name == "white") return Picture(4, [](float, float) { return 1.0f; });
  if (name == "circle") {
    return Picture(64, [&](float x, float y) { return Edge(1 - std::hypot(x, y), 1.5f * px); });
  }
  if (name == "ring") {
    return Picture(128, [&](float x, float y) {
      float r = std::hypot(x, y);
      // Positive only between radii 0.86 and 1. px is the pixel of a 64-pixel picture, so at 128
      // pixels this softness spans 1.5 pixels, like the circle's.
      return Edge(std::min(1 - r, r - 0.86f), 0.75f * px);
    });
  }
  if (name == "glow") {
    return Picture(64, [](float x, float y) {
      float t = std::clamp(1 - std::hypot(x, y), 0.0f, 1.0f);
      return t * t;
    });
  }
  if (name == "arrow") {
    return Picture(64, [&](float x, float y) {
      // Head: triangle from y = 0.1 to the tip at 0.9; shaft below it.
      float head = std::min(0.9f - y - 1.6f * std::abs(x) * 0.5f, y - 0.1f);
      // The shaft reaches up to 0.15, past the head's base at 0.1, so the two soft edges overlap
      // without a seam.
      float shaft = std::min(0.25f - std::abs(x), std::min(y + 0.9f, 0.15f - y));
      return Edge(std::max(head, shaft), px);
    });
  }
  if (name == "square") {
    // The outermost pixel centres lie at 0.984, beyond 1 - px = 0.969, which leaves a clear frame
    // one pixel wide.
    return Picture(64, [&](float x, float y) { return (std::max(std::abs(x), std::abs(y)) < 1 - px) ? 1.0f : 0.0f; });
  }
  return nullptr;
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
  SetPixels(std::move(rgba));
}

Texture::~Texture() {
  // A handle from an earlier generation may by now number someone else's texture, so it is dropped
  // without a delete.
  if (handle_ && handleGeneration_ == GraphicsDevice::Generation() && GraphicsDevice::IsAvailable()) {
    glDeleteTextures(1, &handle_);
  }
}

void Texture::SetPixels(std::vector<uint8_t> rgba) {
  // The size never changes here: missing bytes become 255 (opaque white when all are missing) and
  // surplus ones are cut off.
  rgba.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4, 255);
  pixels_ = std::move(rgba);
  ++version_;
}

uint32_t Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  auto i = static_cast<std::size_t>((y * width_ + x) * 4);
  // Packed as 0xRRGGBBAA, so opaque red reads 0xFF0000FF; y counts down from the top row.
  return (uint32_t{pixels_[i]} << 24) | (uint32_t{pixels_[i + 1]} << 16) | (uint32_t{pixels_[i + 2]} << 8) |
         pixels_[i + 3];
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
  int w = 0, h = 0, channels = 0;
  // The final 4 makes stb deliver RGBA whatever the file holds, which the size computed below
  // relies on.
  stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!data) {
    Log::Error("Texture: cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "?"));
    return nullptr;
  }
  std::vector<uint8_t> px(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  stbi_image_free(data);
  auto t = std::make_shared<Texture>(w, h, std::move(px));
  t->name = path;
  return t;
}

const std::vector<std::string>& Texture::ProceduralNames() {
  static const std::vector<std::string> names = {"white", "circle", "ring", "glow", "arrow", "square"};
  return names;
}

std::shared_ptr<Texture> Texture::Procedural(std::string_view name) {
  // One texture per name, shared by all who ask for it, so a change to its pixels or filter shows
  // everywhere.
  static std::map<std::string, std::shared_ptr<Texture>, std::less<>> made;
  auto it = made.find(name);
  if (it != made.end()) return it->second;
  std::string key(name);
  auto t = MakeProcedural(key);
  if (!t) {
    // The unknown name is not stored, so each request for it warns again. The recursion ends at
    // once because "white" can be made.
    Log::Warning("Texture: no picture named \"" + key + "\"; using white");
    return Procedural("white");
  }
  t->name = key;
  made.emplace(key, t);
  return t;
}

namespace {

// The mipmap chain below level 0, each level the mean of 2 x 2 pixels of
// the one above (the last row or column doubled where a size is odd), down
// to 1 x 1. Made here rather than by glGenerateMipmap: a software driver
// does that by drawing, and building its machinery for drawing one picture
// into another held 10 MB from the first textured frame on.
void UploadSmallerLevels(std::vector<uint8_t> level, int width, int height) {
  std::vector<uint8_t> next;
  for (int i = 1; width > 1 || height > 1; ++i) {
    // Halved rounding down but never below 1, the sizes GL expects of a complete chain: 4 x 1
    // gives 2 x 1, then 1 x 1.
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    next.assign(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y) {
      const int y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
      for (int x = 0; x < w; ++x) {
        const int x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) {
            return static_cast<unsigned>(level[(static_cast<std::size_t>(py) * width + px) * 4 + c]);
          };
          // Adding 2 before dividing by 4 rounds to the nearest; plain division would darken the
          // picture a little at each level.
          next[(static_cast<std::size_t>(y) * w + x) * 4 + c] =
              static_cast<uint8_t>((at(x0, y0) + at(x1, y0) + at(x0, y1) + at(x1, y1) + 2) / 4);
        }
      }
    }
    glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
    level.swap(next);
    width = w;
    height = h;
  }
}

}  // namespace

unsigned Texture::GpuHandle() const {
  if (!GraphicsDevice::IsAvailable()) return 0;
  // The old handle died with its device. Forgetting it and the uploaded version makes a new
  // texture that is filled from the kept pixels.
  if (handleGeneration_ != GraphicsDevice::Generation()) {
    handle_ = 0;
    uploadedVersion_ = 0;
    handleGeneration_ = GraphicsDevice::Generation();
  }
  if (!handle_) glGenTextures(1, &handle_);
  // The texture stays bound to the active texture unit on return, so callers choose the unit
  // beforehand.
  glBindTexture(GL_TEXTURE_2D, handle_);
  if (uploadedVersion_ != version_) {
    // Pixels are kept top row first; GL wants the bottom row first, so that
    // v = 1 is the top of the picture.
    const auto rowBytes = static_cast<std::size_t>(width_) * 4;
    std::vector<uint8_t> flipped(pixels_.size());
    for (int y = 0; y < height_; ++y) {
      std::copy_n(pixels_.data() + static_cast<std::size_t>(height_ - 1 - y) * rowBytes, rowBytes,
                  flipped.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
    // Built from the flipped rows, so the smaller levels stand the same way up as level 0.
    UploadSmallerLevels(flipped, width_, height_);
    uploadedVersion_ = version_;
  }
  // Set on each call, so a change of filterMode or wrapMode takes effect without a new upload.
  const bool point = filterMode == FilterMode::Point;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, point ? GL_NEAREST : GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, point ? GL_NEAREST : GL_LINEAR);
  const GLint wrap = wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  return handle_;
}

}  // namespace engine
