/*
 * Renders the frame through a small temporary texture to get coarse pixels. Update works out that
 * texture's height, which the image pass then uses.
 */
#include "game/effects/PixelBoy.hpp"

#include <cmath>

#include "engine/render/Camera.hpp"
#include "engine/render/Graphics.hpp"

int32_t PixelBoy::HeightFor(int32_t width, int pixelWidth, int pixelHeight) {
  if (pixelWidth <= 0) return 0;
  // A 1920 x 1080 screen with a width of 720 gives 720 * 0.5625 = 405.
  const float ratio = static_cast<float>(pixelHeight) / static_cast<float>(pixelWidth);
  // nearbyint rounds halves to even in the default rounding mode.
  return static_cast<int32_t>(std::nearbyint(static_cast<float>(width) * ratio));
}

void PixelBoy::Update() {
  engine::Camera* main = engine::Camera::Main();
  if (main) h = HeightFor(w, main->pixelWidth(), main->pixelHeight());
}

void PixelBoy::OnRenderImage(engine::RenderTexture& source, engine::RenderTexture& destination) {
  source.filterMode = engine::FilterMode::Point;
  if (w <= 0 || h <= 0) {
    // Nothing to shrink to: pass the picture on unchanged.
    engine::Graphics::Blit(source, destination);
    return;
  }
  engine::RenderTexture* low = engine::RenderTexture::GetTemporary(w, h);
  // Point filtering here keeps the enlarged pixels hard in the second blit.
  low->filterMode = engine::FilterMode::Point;
  engine::Graphics::Blit(source, *low);
  engine::Graphics::Blit(*low, destination);
  engine::RenderTexture::ReleaseTemporary(low);
}
