#include "game/ui/TextFit.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/ui/Font.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"

namespace ui {

namespace {

using Line = std::vector<uint32_t>;

constexpr uint32_t kEllipsis = 0x2026;

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Measures as the text element lays out: advances, and the kerning between
// neighbours on the line.
class Measure {
 public:
  Measure(const engine::Font& font, float size) : font_(font), size_(size) {}
  float Width(const Line& line) const {
    float w = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      w += font_.Advance(line[i], size_);
      if (i + 1 < line.size()) w += font_.Kerning(line[i], line[i + 1], size_);
    }
    return w;
  }

 private:
  const engine::Font& font_;
  float size_;
};

bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t'; }

bool IsBreakAfter(uint32_t cp) {
  return cp == '/' || cp == '.' || cp == '-' || cp == '?' || cp == '&' || cp == '=' || cp == '_';
}

// Splits a word wider than `width` into pieces that fit, the last piece
// left in `word` to start the next line.
void BreakWord(Line& word, const Measure& m, float width, std::vector<Line>& lines) {
  while (word.size() > 1 && m.Width(word) > width) {
    // The longest head that fits, at least one character.
    std::size_t fit = 1;
    while (fit < word.size() && m.Width(Line(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(fit + 1))) <= width) {
      ++fit;
    }
    // Rather after a separator in the head's second half than mid-name.
    std::size_t cut = fit;
    for (std::size_t i = fit; i > fit / 2 && i > 1; --i) {
      if (IsBreakAfter(word[i - 1])) {
        cut = i;
        break;
      }
    }
    lines.emplace_back(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(cut));
    word.erase(word.begin(), word.begin() + static_cast<std::ptrdiff_t>(cut));
  }
}

std::vector<Line> Wrap(const std::vector<uint32_t>& text, const Measure& m, float width) {
  std::vector<Line> lines;
  std::size_t i = 0;
  while (i <= text.size()) {
    // One paragraph: up to the next newline.
    std::size_t end = i;
    while (end < text.size() && text[end] != '\n') ++end;
    Line line;
    std::size_t k = i;
    while (k < end) {
      while (k < end && IsSpace(text[k])) ++k;
      if (k == end) break;
      Line word;
      while (k < end && !IsSpace(text[k])) word.push_back(text[k++]);
      if (!line.empty()) {
        Line joined = line;
        joined.push_back(' ');
        joined.insert(joined.end(), word.begin(), word.end());
        if (m.Width(joined) <= width) {
          line = std::move(joined);
          continue;
        }
        lines.push_back(std::move(line));
        line.clear();
      }
      BreakWord(word, m, width, lines);
      line = std::move(word);
    }
    lines.push_back(std::move(line));
    i = end + 1;
  }
  return lines;
}

std::string Join(const std::vector<Line>& lines) {
  std::string out;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (n) out += '\n';
    for (uint32_t cp : lines[n]) AppendUtf8(out, cp);
  }
  return out;
}

}  // namespace

void FitText(engine::Text& text, std::string_view content, int largest, int smallest) {
  const engine::RectTransform* r = text.rectTransform();
  const engine::Rect box = r ? r->rect() : engine::Rect{};
  const engine::Font& font = text.ResolvedFont();
  std::vector<uint32_t> cps = engine::DecodeUtf8(content);
  text.wrap = false;
  smallest = std::max(1, std::min(smallest, largest));
  // Past what the box holds at the smallest size (no glyph is narrower than
  // a fifth of its size) nothing can show: a huge text costs no more than
  // a full box, and is cut.
  const float smallestLine = font.LineHeight(static_cast<float>(smallest)) * text.lineSpacing;
  const double rows = std::floor(box.height / std::max(smallestLine, 1e-3f)) + 1;
  const double capacity = rows * (box.width / (0.2 * smallest) + 1);
  const bool tooLong = static_cast<double>(cps.size()) > capacity;
  if (tooLong) cps.resize(static_cast<std::size_t>(capacity));
  for (int size = tooLong ? smallest : largest; size >= smallest; --size) {
    const Measure m(font, static_cast<float>(size));
    std::vector<Line> lines = Wrap(cps, m, box.width);
    const float lineHeight = font.LineHeight(static_cast<float>(size)) * text.lineSpacing;
    const auto room = static_cast<std::size_t>(std::max(1.0f, std::floor(box.height / lineHeight + 1e-4f)));
    if (lines.size() <= room && !tooLong) {
      text.fontSize = size;
      text.text = Join(lines);
      return;
    }
    if (size > smallest) continue;
    // Too long even at the smallest size: the lines that fit, the last
    // cut to make room for the ellipsis.
    if (lines.size() > room) lines.resize(room);
    Line& last = lines.back();
    Line cut = last;
    cut.push_back(kEllipsis);
    while (!last.empty() && m.Width(cut) > box.width) {
      last.pop_back();
      while (!last.empty() && IsSpace(last.back())) last.pop_back();
      cut = last;
      cut.push_back(kEllipsis);
    }
    last = std::move(cut);
    text.fontSize = size;
    text.text = Join(lines);
  }
}

}  // namespace ui
