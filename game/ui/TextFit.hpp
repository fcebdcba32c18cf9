#pragma once
// Lays a text whose length the game does not choose (a release address,
// release notes) out inside its element's rectangle: wrapped at spaces, a
// word wider than the box broken where it must be (after a '/', '.', '-',
// '?', '&', '=' or '_' when one falls on the line, else at the edge), the
// size shrunk a step at a time from `largest` down to `smallest` until every
// line fits the width and the lines fit the height. At the smallest size
// what still does not fit is cut after the last line that does, which then
// ends in an ellipsis.
//
// Writes the lines, broken by newlines, into `text.text`, the size chosen
// into `text.fontSize`, and turns the element's own wrapping off.
#include <string_view>

namespace engine {
class Text;
}

namespace ui {

void FitText(engine::Text& text, std::string_view content, int largest, int smallest);

}  // namespace ui
