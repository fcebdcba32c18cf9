/*
 * Turns UTF-8 text into positioned glyphs. The bytes are decoded to code points, measured once as
 * a single long line, cut into spans at newlines and, if asked, at word gaps, and then placed line
 * by line from the top of the aligned block. Spans are half-open index ranges into the decoded
 * text, so cutting a line copies no characters.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>

#include "engine/ui/Font.hpp"

namespace engine {

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
  constexpr uint32_t kReplacement = 0xFFFD;
  std::vector<uint32_t> out;
  // Each code point uses at least one byte, so the byte count is an upper bound.
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    int extra = 0;
    uint32_t cp = 0;
    if (byte < 0x80) {
      cp = byte;
    } else if ((byte & 0xE0) == 0xC0) {
      extra = 1;
      cp = byte & 0x1F;
    } else if ((byte & 0xF0) == 0xE0) {
      extra = 2;
      cp = byte & 0x0F;
    } else if ((byte & 0xF8) == 0xF0) {
      extra = 3;
      cp = byte & 0x07;
    } else {
      // A stray continuation byte or an impossible lead byte is replaced alone, and decoding
      // resumes at the next byte.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    // A cut-short sequence reads as one replacement, continuation bytes
    // and all.
    int taken = 0;
    while (taken < extra && i + 1 + taken < text.size() &&
           (static_cast<unsigned char>(text[i + 1 + taken]) & 0xC0) == 0x80) {
      // Each continuation byte adds six low bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
      cp = (cp << 6) | (static_cast<unsigned char>(text[i + 1 + taken]) & 0x3F);
      ++taken;
    }
    if (taken < extra) {
      out.push_back(kReplacement);
      // The byte that broke the sequence is not skipped but decoded afresh: E2 82 41 yields U+FFFD
      // and then 'A'.
      i += 1 + taken;
      continue;
    }
    out.push_back(cp);
    i += 1 + extra;
  }
  return out;
}

namespace {

struct Span {
  std::size_t begin, end;
};

// Pen positions along the whole text, so the width of any run is a
// difference: x[i] is where character i starts if the text were one line.
class Measurer {
 public:
  Measurer(const std::vector<uint32_t>& cps, const Font& font, float size)
      : x_(cps.size() + 1, 0.0f), kernAfter_(cps.size(), 0.0f) {
    for (std::size_t i = 0; i < cps.size(); ++i) {
      if (i + 1 < cps.size()) kernAfter_[i] = font.Kerning(cps[i], cps[i + 1], size);
      x_[i + 1] = x_[i] + font.Advance(cps[i], size) + kernAfter_[i];
    }
  }
  // Width of [b, e): the kerning with the character after it not counted.
  float Width(std::size_t b, std::size_t e) const {
    if (e <= b) return 0;
    // With advances of 10 and a kerning of -1 between two characters, x_ is 0, 9, 19; the first
    // alone measures 9 - 0 + 1 = 10.
    return x_[e] - x_[b] - kernAfter_[e - 1];
  }
  float Start(std::size_t i) const { return x_[i]; }

 private:
  std::vector<float> x_;
  std::vector<float> kernAfter_;
};

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

// Greedy word wrap of the paragraph [b, e).
void WrapParagraph(const std::vector<uint32_t>& cps, const Measurer& m, std::size_t b, std::size_t e, float maxWidth,
                   std::vector<Span>& lines) {
  std::size_t lineBegin = b;
  std::size_t lineEnd = b;  // end of the last word taken, spaces excluded
  std::size_t i = b;
  while (i < e) {
    std::size_t wordBegin = i;
    while (i < e && IsSpace(cps[i])) ++i;  // leading spaces belong to the word
    while (i < e && !IsSpace(cps[i])) ++i;
    std::size_t wordEnd = i;
    bool lineHasWord = lineEnd > lineBegin;
    // The check for a word already taken lets an overlong word stand alone instead of pushing an
    // empty line before it. The small tolerance keeps rounding from wrapping text that fits
    // exactly. With characters 10 wide and a limit of 50, "aa bb cc" breaks after "bb".
    if (lineHasWord && m.Width(lineBegin, wordEnd) > maxWidth + 1e-3f) {
      lines.push_back({lineBegin, lineEnd});
      lineBegin = wordBegin;
      while (lineBegin < wordEnd && IsSpace(cps[lineBegin])) ++lineBegin;
    }
    lineEnd = wordEnd;
  }
  // Runs even for an empty paragraph, so a blank line keeps its height.
  lines.push_back({lineBegin, e});
}

}  // namespace

TextLayout LayoutText(std::string_view text, const TextSettings& s, const Rect& rect) {
  TextLayout out;
  const Font& font = s.font ? *s.font : *Font::Default();
  std::vector<uint32_t> cps = DecodeUtf8(text);
  Measurer m(cps, font, s.fontSize);

  std::vector<Span> lines;
  std::size_t start = 0;
  // Going one past the end closes the last line without a newline. Empty text thus gives one empty
  // line, and "a\n" gives two.
  for (std::size_t i = 0; i <= cps.size(); ++i) {
    if (i < cps.size() && cps[i] != '\n') continue;
    // Drops the '\r' of a "\r\n" pair. Testing i > start first keeps i - 1 from wrapping below
    // zero.
    std::size_t end = (i > start && cps[i - 1] == '\r') ? i - 1 : i;
    if (s.wrap) {
      WrapParagraph(cps, m, start, end, rect.width, lines);
    } else {
      lines.push_back({start, end});
    }
    start = i + 1;
  }

  float lineHeight = font.LineHeight(s.fontSize) * s.lineSpacing;
  out.height = lineHeight * static_cast<float>(lines.size());
  for (const Span& l : lines) out.lineWidths.push_back(m.Width(l.begin, l.end));
  for (float w : out.lineWidths) out.width = std::max(out.width, w);

  // Relies on TextAnchor listing three columns per row: MiddleRight is 5, so column 2 and row 1.
  int column = static_cast<int>(s.alignment) % 3;
  int row = static_cast<int>(s.alignment) / 3;
  // y points up, so this is the block's upper edge. In a rectangle from 0 to 100, a block 40 high
  // starts at 100, 70 or 40.
  float top = row == 0 ? rect.yMax() : row == 1 ? rect.center().y + out.height * 0.5f : rect.y + out.height;
  float ascent = font.Ascent(s.fontSize);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const Span& l = lines[n];
    float w = out.lineWidths[n];
    float x = column == 0 ? rect.x : column == 1 ? rect.center().x - w * 0.5f : rect.xMax() - w;
    float baseline = top - ascent - lineHeight * static_cast<float>(n);
    for (std::size_t i = l.begin; i < l.end; ++i) {
      out.glyphs.push_back({cps[i], {x + m.Start(i) - m.Start(l.begin), baseline}});
    }
  }
  return out;
}

}  // namespace engine
