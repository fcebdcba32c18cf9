// A texture's smaller levels are made by the engine: every level down to
// 1 x 1 is there (a missing one leaves the texture incomplete, which samples
// as black), and each pixel is the mean of the 2 x 2 above it, the last row
// or column counted twice where a size is odd.
#include <epoxy/gl.h>

#include "SceneFixture.hpp"
#include "engine/render/Texture.hpp"

namespace engine::testing {
namespace {

using TextureLevelsTest = SceneTest;

std::vector<uint8_t> Level(int level, int& w, int& h) {
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
  glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
  std::vector<uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  if (!px.empty()) glGetTexImage(GL_TEXTURE_2D, level, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  return px;
}

TEST_F(TextureLevelsTest, EveryLevelDownToOnePixelIsTheMeanOfTheOneAbove) {
  // 5 x 3, red rising to the right, green down the rows (top row first).
  const int w0 = 5, h0 = 3;
  std::vector<uint8_t> rgba;
  for (int y = 0; y < h0; ++y) {
    for (int x = 0; x < w0; ++x) rgba.insert(rgba.end(), {uint8_t(40 * x), uint8_t(100 * y), 7, 255});
  }
  Texture texture(w0, h0, rgba);
  ASSERT_NE(texture.GpuHandle(), 0u);

  int w = 0, h = 0;
  std::vector<uint8_t> above = Level(0, w, h);
  ASSERT_EQ(w, w0);
  ASSERT_EQ(h, h0);
  const std::vector<std::pair<int, int>> sizes = {{2, 1}, {1, 1}};
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    int lw = 0, lh = 0;
    std::vector<uint8_t> level = Level(static_cast<int>(i + 1), lw, lh);
    ASSERT_EQ(lw, sizes[i].first);
    ASSERT_EQ(lh, sizes[i].second);
    for (int y = 0; y < lh; ++y) {
      for (int x = 0; x < lw; ++x) {
        for (int c = 0; c < 4; ++c) {
          auto at = [&](int px, int py) {
            px = std::min(px, w - 1);
            py = std::min(py, h - 1);
            return int(above[(static_cast<std::size_t>(py) * w + px) * 4 + c]);
          };
          const int mean = (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) + 2) / 4;
          EXPECT_EQ(int(level[(static_cast<std::size_t>(y) * lw + x) * 4 + c]), mean) << x << ", " << y << " channel " << c;
        }
      }
    }
    above = level;
    w = lw;
    h = lh;
  }
  int complete = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 3, GL_TEXTURE_WIDTH, &complete);
  EXPECT_EQ(complete, 0) << "no level past 1 x 1";
}

}  // namespace
}  // namespace engine::testing
