#pragma once
// A camera image effect for a pixelated look: the frame is shrunk to `w`
// pixels across (its height keeps the screen's proportions) and blown back
// up with hard pixels, no smoothing.
#include <cstdint>

#include "engine/render/ImageEffect.hpp"

class PixelBoy : public engine::ImageEffect {
 public:
  int32_t w = 720;

  // The low image's height, from the main camera's pixel size each frame.
  int32_t Height() const { return h; }

  void Update() override;
  void OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) override;

  // round(w * height / width), halves to even, in single precision.
  static int32_t HeightFor(int32_t w, int pixelWidth, int pixelHeight);

 private:
  int32_t h = 0;
};
