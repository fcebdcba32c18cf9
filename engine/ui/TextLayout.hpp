#pragma once
// Where the characters of a text go inside a rectangle: lines broken at
// newlines and, when wrapping, between words that would pass the right
// edge (a word longer than the width keeps a line of its own); each line
// aligned left, centred or right; the block aligned to the top, middle or
// bottom. Positions are pens on the baseline, in the rectangle's units.
// Text is UTF-8; a broken byte sequence reads as U+FFFD.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/math/Math.hpp"
#include "engine/ui/Rect.hpp"

namespace engine {

class Font;

enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

struct TextSettings {
  const Font* font = nullptr;
  float fontSize = 14;
  // Multiplies the font's line height.
  float lineSpacing = 1;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
};

struct PlacedGlyph {
  uint32_t codepoint = 0;
  Vec2 pen{0, 0};
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // no entries for newlines
  std::vector<float> lineWidths;
  float width = 0;   // the widest line
  float height = 0;  // lines times the line height
};

std::vector<uint32_t> DecodeUtf8(std::string_view text);
TextLayout LayoutText(std::string_view text, const TextSettings& settings, const Rect& rect);

}  // namespace engine
