#pragma once
// A picture in memory: RGBA8 pixels, top row first, and how it is sampled.
// Shared through std::shared_ptr by materials, sprites and the interface.
// The GPU copy is made on first use while a graphics device is attached and
// refreshed after SetPixels; without a device a texture is only its pixels.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
 public:
  // `rgba` holds width * height * 4 bytes, top row first; short data is
  // padded with opaque white.
  Texture(int width, int height, std::vector<uint8_t> rgba);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // Reads a PNG (or any format stb_image knows). Null, with the reason in
  // the log, when the file is missing or unreadable.
  static std::shared_ptr<Texture> Load(const std::string& path);
  // Built-in pictures drawn by code, made once and shared:
  //   "white"  plain white square
  //   "circle" filled disc with a soft edge
  //   "ring"   thin circle (noise waves)
  //   "glow"   radial fall-off, bright centre to clear edge
  //   "arrow"  arrow pointing up the picture
  //   "square" white square with a one-pixel clear border
  // Unknown names give "white" and a warning.
  static std::shared_ptr<Texture> Procedural(std::string_view name);
  static const std::vector<std::string>& ProceduralNames();

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  void SetPixels(std::vector<uint8_t> rgba);
  // RGBA of one pixel, (0, 0) the top-left.
  uint32_t GetPixel(int x, int y) const;

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;
  std::string name;

  // GL texture name, uploading if needed; 0 without a graphics device.
  unsigned GpuHandle() const;

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<uint8_t> pixels_;
  mutable unsigned handle_ = 0;
  mutable uint64_t handleGeneration_ = 0;
  mutable uint64_t uploadedVersion_ = 0;
  uint64_t version_ = 1;
};

}  // namespace engine
