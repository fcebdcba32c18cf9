#pragma once
// A text element: a UTF-8 string drawn in one font, size and colour inside
// its rectangle, aligned by `alignment`, broken into lines at newlines and
// (with `wrap`) at the rectangle's right edge. Sizes are in the element's
// local units, so a text scales with its canvas and its transform.
// Text overflowing the rectangle at the top or bottom is still drawn.
#include <memory>
#include <string>

#include "engine/ui/Font.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/TextLayout.hpp"

namespace engine {

class Text : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

  std::string text;
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  // Null: DejaVu Sans in `fontStyle`.
  std::shared_ptr<Font> font;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1;

  // The font drawn with.
  Font& ResolvedFont() const;
  // Width of the widest line, unwrapped: what the text needs on one line.
  float PreferredWidth() const;
  // Height of the lines as wrapped at the current width.
  float PreferredHeight() const;
  // The lines and glyph positions in the rectangle, as drawn.
  TextLayout Layout() const;

  void BuildMesh(CanvasMesh& mesh, Color tint, Vec2 offset) const override;

 private:
  TextSettings Settings() const;
};

}  // namespace engine
