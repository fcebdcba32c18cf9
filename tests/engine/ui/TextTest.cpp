// Text measurement, line breaking and alignment, and the glyphs drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "UiFixture.hpp"
#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/TextLayout.hpp"

using namespace engine;
using namespace uitest;

namespace {

// These tests check how a Text component measures, breaks and aligns its string, then how its
// glyphs become canvas vertices. Most start from a label centred on the canvas, change its public
// fields in place and ask again, so each measurement has to reflect the fields as they stand at
// that moment. Measurements go through PreferredWidth and Layout, while the drawing test collects
// graphics and builds a mesh from them. Exact widths depend on the font, so expectations are
// mostly ratios or are built from the font's own metrics.
Text& Label(UiWorld& ui, const std::string& s, Vec2 size = {400, 100}, int fontSize = 20) {
  Text& t = ui.Element("label", {0, 0}, size).sceneObject().AddComponent<Text>();
  t.text = s;
  t.fontSize = fontSize;
  return t;
}

TEST(TextMeasure, TheSystemFontIsLoaded) {
  // Without DejaVu the box font would still measure, but nothing would draw.
  EXPECT_TRUE(Font::Default()->HasOutlines());
  EXPECT_TRUE(Font::Default(FontStyle::Bold)->HasOutlines());
}

TEST(TextMeasure, WidthGrowsWithTheTextAndScalesWithTheSize) {
  UiWorld ui;
  Text& t = Label(ui, "Escape");
  float shortWidth = t.PreferredWidth();
  t.text = "Escape time 01:05";
  float longWidth = t.PreferredWidth();
  EXPECT_GT(shortWidth, 20.0f);
  // Seventeen characters against six, so more than double holds without knowing any glyph's width.
  EXPECT_GT(longWidth, shortWidth * 2);
  t.fontSize = 40;
  EXPECT_NEAR(longWidth * 2, t.PreferredWidth(), longWidth * 0.01f);
  // Narrow letters are narrower: the font is proportional.
  t.text = "iiii";
  float narrow = t.PreferredWidth();
  t.text = "WWWW";
  EXPECT_GT(t.PreferredWidth(), narrow * 2);
  // Bold takes more room.
  t.fontStyle = FontStyle::Bold;
  float bold = t.PreferredWidth();
  t.fontStyle = FontStyle::Normal;
  EXPECT_GT(bold, t.PreferredWidth());
}

TEST(TextMeasure, LinesBreakAtNewlinesAndWrapAtTheEdge) {
  UiWorld ui;
  Text& t = Label(ui, "a\nlonger line", {400, 100});
  TextLayout two = t.Layout();
  ASSERT_EQ(2u, two.lineWidths.size());
  // The 400-unit rectangle is wide enough for both lines, so the only break is the newline, and
  // the preferred width is that of the widest line.
  EXPECT_FLOAT_EQ(two.lineWidths[1], t.PreferredWidth());

  t.text = "the quick brown fox jumps over the lazy dog";
  float oneLine = t.PreferredWidth();
  // At 1/2.5 of the full width, two lines and the space between them cannot hold the text, so at
  // least three are needed.
  t.GetComponent<RectTransform>()->SetSizeDelta({oneLine / 2.5f, 100});
  TextLayout wrapped = t.Layout();
  EXPECT_GE(wrapped.lineWidths.size(), 3u);
  for (float w : wrapped.lineWidths) EXPECT_LE(w, oneLine / 2.5f);
  EXPECT_FLOAT_EQ(oneLine, t.PreferredWidth());  // preferred width is unwrapped
  EXPECT_FLOAT_EQ(wrapped.height, t.PreferredHeight());
  EXPECT_NEAR(Font::Default()->LineHeight(20) * static_cast<float>(wrapped.lineWidths.size()), wrapped.height, 1e-3f);
  // Every character but the spaces at the breaks is still there.
  std::size_t letters = std::count_if(t.text.begin(), t.text.end(), [](char c) { return c != ' '; });
  std::size_t drawn = 0;
  // The text is plain ASCII, so counting bytes in the string and codepoints in the glyphs gives
  // comparable totals, 35 letters each.
  for (const PlacedGlyph& g : wrapped.glyphs) drawn += g.codepoint != ' ';
  EXPECT_EQ(letters, drawn);

  // A word longer than the width keeps a line of its own.
  t.text = "a extraordinarily b";
  t.GetComponent<RectTransform>()->SetSizeDelta({30, 100});
  // The long word cannot share a line with either neighbour, so each of the three words stands
  // alone.
  EXPECT_EQ(3u, t.Layout().lineWidths.size());
  t.wrap = false;
  EXPECT_EQ(1u, t.Layout().lineWidths.size());
}

TEST(TextMeasure, AlignmentPlacesLinesInTheRectangle) {
  UiWorld ui;
  Text& t = Label(ui, "ab", {400, 100});
  Rect r = t.GetComponent<RectTransform>()->rect();
  float w = t.PreferredWidth();
  struct Case {
    TextAnchor anchor;
    float left;
  } cases[] = {{TextAnchor::UpperLeft, r.x}, {TextAnchor::MiddleCenter, -w / 2}, {TextAnchor::LowerRight, r.xMax() - w}};
  for (const Case& c : cases) {
    t.alignment = c.anchor;
    // The rectangle runs from -200 to 200 around its pivot, so the first pen x is -200, -w/2 or
    // 200 - w.
    EXPECT_NEAR(c.left, t.Layout().glyphs.front().pen.x, 1e-3f);
  }
  const Font& f = *Font::Default();
  t.alignment = TextAnchor::UpperLeft;
  EXPECT_NEAR(r.yMax() - f.Ascent(20), t.Layout().glyphs.front().pen.y, 1e-3f);
  t.alignment = TextAnchor::LowerLeft;
  // The single line rests on the bottom edge, so its top is one line height up and the baseline
  // one ascent below that.
  EXPECT_NEAR(r.y + f.LineHeight(20) - f.Ascent(20), t.Layout().glyphs.front().pen.y, 1e-3f);
}

TEST(TextMeasure, Utf8IsDecodedAndBrokenBytesReplaced) {
  EXPECT_EQ((std::vector<uint32_t>{'a', 0xE9, 0x20AC}), DecodeUtf8("a\xC3\xA9\xE2\x82\xAC"));
  // The lead byte expects a continuation, and 'b' is not one, so only the lead is replaced and 'b'
  // survives. The literal is split because \xC3b would be read as a single hex escape.
  EXPECT_EQ((std::vector<uint32_t>{0xFFFD, 'b'}), DecodeUtf8("\xC3" "b"));
  // A three-byte sequence cut off by the end of the text yields one replacement, not one per byte.
  EXPECT_EQ((std::vector<uint32_t>{0xFFFD}), DecodeUtf8("\xE2\x82"));
}

TEST(TextDrawing, GlyphsAreBakedAtTheirSizeOnScreen) {
  // Builds a fresh world for the given screen and returns the height of the single glyph's quad,
  // taken from its first two vertices.
  auto glyphHeights = [](Vec2 screen) {
    UiWorld ui(screen);
    Text& t = Label(ui, "H", {400, 100}, 40);
    t.color = Color(1, 1, 1, 0.5f);
    std::vector<GraphicItem> items;
    ui.ui().CollectGraphics(items);
    CanvasMesh mesh;
    BuildCanvasMesh(items, mesh);
    EXPECT_EQ(4u, mesh.vertices().size());
    EXPECT_EQ(CanvasBatch::Source::FontAtlas, mesh.batches().at(0).source);
    EXPECT_EQ(0.5f, mesh.vertices().at(0).color.a);
    const Font& f = *mesh.batches().at(0).font;
    // A non-zero sum means some coverage was really drawn into the atlas, not just space reserved
    // for it.
    EXPECT_GT(std::accumulate(f.AtlasPixels().begin(), f.AtlasPixels().end(), 0u), 0u);
    return mesh.vertices()[1].position.y - mesh.vertices()[0].position.y;
  };
  // At this size the canvas scale is 1, so a font size of 40 gives a height of about 29 pixels.
  float full = glyphHeights({1920, 1080});
  // A capital H is about 0.73 em tall.
  EXPECT_NEAR(0.73f * 40, full, 2.0f);
  // On a screen half as large the canvas scale halves, and so does the glyph.
  EXPECT_NEAR(full / 2, glyphHeights({960, 540}), 1.0f);
}

}  // namespace
