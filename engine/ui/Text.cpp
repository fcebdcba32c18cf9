/*
 * Measures a string and draws it as textured quads. The public fields are gathered into one
 * settings value and passed to LayoutText with the element's rectangle, so the preferred height
 * and the drawn text break lines alike. Mesh building then bakes each glyph at its pixel size and
 * scales the result back to local units.
 */
#include "engine/ui/Text.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.hpp"
#include "engine/ui/CanvasMesh.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

Font& Text::ResolvedFont() const { return font ? *font : *Font::Default(fontStyle); }

TextSettings Text::Settings() const {
  TextSettings s;
  s.font = &ResolvedFont();
  s.fontSize = static_cast<float>(fontSize);
  s.lineSpacing = lineSpacing;
  s.alignment = alignment;
  s.wrap = wrap;
  return s;
}

static Rect RectOf(const Text& t) {
  const RectTransform* r = t.rectTransform();
  return r ? r->rect() : Rect{};
}

float Text::PreferredWidth() const {
  TextSettings s = Settings();
  // The rectangle's width then has no say in the result, though newlines in the text still split
  // it.
  s.wrap = false;
  return LayoutText(text, s, RectOf(*this)).width;
}

float Text::PreferredHeight() const { return LayoutText(text, Settings(), RectOf(*this)).height; }

TextLayout Text::Layout() const { return LayoutText(text, Settings(), RectOf(*this)); }

void Text::BuildMesh(CanvasMesh& mesh, Color tint, Vec2 offset) const {
  if (text.empty() || fontSize <= 0) return;
  Font& f = ResolvedFont();
  if (!f.HasOutlines()) return;
  const Transform& t = transform();
  // Glyphs are baked at the size they cover on screen, so they stay sharp
  // at any canvas scale.
  float pixelsPerUnit = glm::length(t.TransformVector(math::kRight));
  // Only the scale along local x counts. Size 14 at 2 pixels per unit bakes at 28, so one baked
  // pixel spans 14 / 28 = 0.5 units.
  int pixelSize = static_cast<int>(std::lround(static_cast<float>(fontSize) * pixelsPerUnit));
  if (pixelSize < 1) return;
  // The cap costs sharpness, not size: 600 wanted pixels bake as 512, and unitsPerPixel grows to
  // match.
  pixelSize = std::min(pixelSize, 512);
  float unitsPerPixel = static_cast<float>(fontSize) / static_cast<float>(pixelSize);

  TextLayout layout = Layout();
  const ScreenPlane at = ScreenPlane::Of(t);
  mesh.UseFontAtlas(&f);
  for (const PlacedGlyph& pg : layout.glyphs) {
    const Font::Glyph& g = f.Bake(pg.codepoint, pixelSize);
    // Skipping leaves no gap to close, since the pens were all placed by the layout.
    if (!g.baked) continue;
    float x0 = pg.pen.x + offset.x + g.left * unitsPerPixel;
    float y0 = pg.pen.y + offset.y + g.bottom * unitsPerPixel;
    float x1 = x0 + static_cast<float>(g.width) * unitsPerPixel;
    float y1 = y0 + static_cast<float>(g.height) * unitsPerPixel;
    // Atlas rows run downwards: the glyph's top is its first row.
    float u0 = static_cast<float>(g.atlasX), u1 = static_cast<float>(g.atlasX + g.width);
    float vTop = static_cast<float>(g.atlasY), vBottom = static_cast<float>(g.atlasY + g.height);
    mesh.AddQuad({at(x0, y0), {u0, vBottom}, tint}, {at(x0, y1), {u0, vTop}, tint}, {at(x1, y1), {u1, vTop}, tint},
                 {at(x1, y0), {u1, vBottom}, tint});
  }
}

}  // namespace engine
