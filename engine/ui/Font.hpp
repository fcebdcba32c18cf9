#pragma once
// A TrueType face (through stb_truetype) with its metrics at any size and
// the glyph bitmaps baked so far, packed into one single-channel atlas in
// memory. Sizes are em sizes: a font size of 20 makes the em square 20
// units tall, in whatever units the caller lays text out in.
//
// The atlas starts at 512 x 512 pixels, doubles up to 4096 when full, and
// past that is cleared at the next EndFrame so the glyphs in use are baked
// again; a glyph that does not fit in the meantime is left out. Each change
// bumps AtlasVersion, which tells a renderer to upload it again.
//
// A font that cannot be read measures every character as a box of half an
// em and draws nothing, so text layout still works without the file.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

enum class FontStyle { Normal, Bold };

class Font {
 public:
  // A glyph in the atlas at one pixel size. `left` and `bottom` place the
  // bitmap's bottom-left corner relative to the pen on the baseline, in
  // pixels, y up.
  struct Glyph {
    int atlasX = 0, atlasY = 0;  // top-left corner in the atlas, rows downwards
    int width = 0, height = 0;
    float left = 0, bottom = 0;
    bool baked = false;  // false: nothing to draw (space, or no room)
  };

  // Reads a font file; null, with the reason in the log, when it cannot.
  static std::shared_ptr<Font> Load(const std::string& path);
  // DejaVu Sans (or its bold face) from the system's fonts; made once.
  // Never null: without the file it is the box font described above.
  static std::shared_ptr<Font> Default(FontStyle style = FontStyle::Normal);

  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::string& Name() const { return name_; }
  bool HasOutlines() const { return face_ != nullptr; }
  // Unique for the program's run, unlike an address.
  uint64_t Id() const { return id_; }

  // ---- metrics at em size `size`
  float Ascent(float size) const;   // above the baseline, positive
  float Descent(float size) const;  // below the baseline, negative
  float LineHeight(float size) const;
  float Advance(uint32_t codepoint, float size) const;
  float Kerning(uint32_t left, uint32_t right, float size) const;

  // ---- glyph atlas
  // Called after a frame's text was drawn: carries out a pending clear, so
  // a frame never mixes glyphs from before and after it.
  void EndFrame();
  // The glyph at em size `pixelSize` pixels, baked on first use.
  const Glyph& Bake(uint32_t codepoint, int pixelSize);
  int AtlasSize() const { return atlasSize_; }
  // AtlasSize() squared bytes, coverage 0..255, top row first.
  const std::vector<uint8_t>& AtlasPixels() const { return atlas_; }
  uint64_t AtlasVersion() const { return atlasVersion_; }

 private:
  struct Face;
  explicit Font(std::string name);
  bool Place(int w, int h, int& x, int& y);
  void Grow();

  std::string name_;
  std::unique_ptr<Face> face_;
  uint64_t id_;
  std::unordered_map<uint64_t, Glyph> glyphs_;
  // Font units, looked up once: the outline tables are slow to search.
  mutable std::unordered_map<uint32_t, int> advances_;
  mutable std::unordered_map<uint64_t, int> kerning_;
  int atlasSize_ = 512;
  std::vector<uint8_t> atlas_;
  int shelfX_ = 1, shelfY_ = 1, shelfHeight_ = 0;
  bool clearPending_ = false;
  uint64_t atlasVersion_ = 1;
};

}  // namespace engine
