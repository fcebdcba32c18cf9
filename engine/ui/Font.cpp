/*
 * Reads TrueType faces through stb_truetype, answers metric queries in the caller's units, and
 * rasterises glyphs on demand into a growing atlas. Metrics are kept in font units and scaled per
 * call. Bake looks in the glyph cache, then asks Place for room, which calls Grow when the atlas
 * is full. At the largest size Bake only notes that a clear is due, and EndFrame carries it out
 * once the frame's text is drawn. Without a face, metrics fall back to fixed fractions of the size
 * and nothing is baked.
 */
#include "engine/ui/Font.hpp"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.hpp"

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

// The library's functions stay private to this file, so another module may
// build its own copy without a clash.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace engine {

namespace {

constexpr int kFirstAtlasSize = 512;
constexpr int kLargestAtlasSize = 4096;
// The empty pixel between glyphs keeps linear filtering from picking up a neighbour's edge.
constexpr int kPadding = 1;

std::atomic<uint64_t> nextFontId{1};

}  // namespace

// The font file's bytes. Natively the file is mapped rather than read: only
// the parts of it that the glyphs drawn touch (its tables, their outlines)
// are ever in memory, a few hundred KB of its 0.7 MB.
struct FontBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
  std::vector<unsigned char> read;  // when not mapped
#ifndef __EMSCRIPTEN__
  void* mapped = nullptr;
  ~FontBytes() {
    if (mapped) munmap(mapped, size);
  }
#endif
  bool Open(const std::string& path) {
#ifndef __EMSCRIPTEN__
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) {
        mapped = p;
        size = static_cast<std::size_t>(st.st_size);
        data = static_cast<const unsigned char*>(p);
      }
    }
    // The mapping outlives its descriptor, so closing here is fine whether or not mmap succeeded.
    close(fd);
    if (mapped) return true;
#endif
    // Reached when mapping is unavailable or failed. An empty file also ends here and returns true
    // with size 0, which Load then rejects by its size check.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    read.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    data = read.data();
    size = read.size();
    return true;
  }
};

// `info` keeps a raw pointer into `bytes`, so the two must live and die together.
struct Font::Face {
  FontBytes bytes;
  stbtt_fontinfo info{};
  int ascent = 0, descent = 0, lineGap = 0;
  // Gives pixels per font unit: with an em of 2048 units, size 20 yields 20 / 2048, so an advance
  // of 1024 units becomes 10.
  float ScaleFor(float size) const { return stbtt_ScaleForMappingEmToPixels(&info, size); }
};

Font::Font(std::string name) : name_(std::move(name)), id_(nextFontId++) {
  atlas_.assign(static_cast<std::size_t>(atlasSize_) * atlasSize_, 0);
}

Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
  auto face = std::make_unique<Face>();
  if (!face->bytes.Open(path)) {
    Log::Error("Font '" + path + "' could not be opened.");
    return nullptr;
  }
  // The smallest TrueType file: a 12-byte header and one 16-byte table entry.
  const bool big = face->bytes.size >= 28;
  // The size is checked first because stb_truetype reads the header without being told the
  // buffer's length. Index 0 picks the first face of a collection.
  int offset = big ? stbtt_GetFontOffsetForIndex(face->bytes.data, 0) : -1;
  if (!big || offset < 0 || !stbtt_InitFont(&face->info, face->bytes.data, offset)) {
    Log::Error("Font '" + path + "' is not a TrueType font.");
    return nullptr;
  }
  stbtt_GetFontVMetrics(&face->info, &face->ascent, &face->descent, &face->lineGap);
  std::shared_ptr<Font> font(new Font(path));
  font->face_ = std::move(face);
  return font;
}

std::shared_ptr<Font> Font::Default(FontStyle style) {
  static std::shared_ptr<Font> fonts[2];
  int i = style == FontStyle::Bold ? 1 : 0;
  if (!fonts[i]) {
    const char* path = i ? "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
                         : "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    fonts[i] = Load(path);
    // The box font is stored as well, so a missing file is tried and logged only once per style.
    if (!fonts[i]) fonts[i] = std::shared_ptr<Font>(new Font("box"));
  }
  return fonts[i];
}

// The box metrics add up: at size 20 the ascent is 16, the descent -4 and the line height 20.
float Font::Ascent(float size) const {
  return face_ ? face_->ascent * face_->ScaleFor(size) : 0.8f * size;
}
float Font::Descent(float size) const {
  return face_ ? face_->descent * face_->ScaleFor(size) : -0.2f * size;
}
float Font::LineHeight(float size) const {
  if (!face_) return size;
  // Descent is negative, so subtracting it adds the part below the baseline.
  return (face_->ascent - face_->descent + face_->lineGap) * face_->ScaleFor(size);
}
float Font::Advance(uint32_t codepoint, float size) const {
  if (!face_) return 0.5f * size;
  auto it = advances_.find(codepoint);
  if (it == advances_.end()) {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&face_->info, static_cast<int>(codepoint), &advance, &bearing);
    it = advances_.emplace(codepoint, advance).first;
  }
  return static_cast<float>(it->second) * face_->ScaleFor(size);
}
float Font::Kerning(uint32_t left, uint32_t right, float size) const {
  if (!face_) return 0;
  // The left character fills the high half, so the pair is ordered: "AV" and "VA" have separate
  // entries.
  uint64_t key = (static_cast<uint64_t>(left) << 32) | right;
  auto it = kerning_.find(key);
  if (it == kerning_.end()) {
    int k = stbtt_GetCodepointKernAdvance(&face_->info, static_cast<int>(left), static_cast<int>(right));
    it = kerning_.emplace(key, k).first;
  }
  return static_cast<float>(it->second) * face_->ScaleFor(size);
}

void Font::EndFrame() {
  if (!clearPending_) return;
  clearPending_ = false;
  // Cached positions must go together with the pixels, or Bake would return glyphs pointing at
  // blank space. The atlas keeps its grown size.
  glyphs_.clear();
  std::fill(atlas_.begin(), atlas_.end(), 0);
  shelfX_ = shelfY_ = kPadding;
  shelfHeight_ = 0;
  ++atlasVersion_;
}

void Font::Grow() {
  int size = atlasSize_ * 2;
  std::vector<uint8_t> grown(static_cast<std::size_t>(size) * size, 0);
  // Rows are copied one by one because the row length changes; each glyph keeps its x and y. Pixel
  // (3, 2) moves from byte 1027 to 2051 when 512 becomes 1024.
  for (int row = 0; row < atlasSize_; ++row) {
    std::memcpy(&grown[static_cast<std::size_t>(row) * size], &atlas_[static_cast<std::size_t>(row) * atlasSize_],
                static_cast<std::size_t>(atlasSize_));
  }
  atlas_ = std::move(grown);
  atlasSize_ = size;
}

// Shelf packing: glyphs go left to right along a row as tall as the
// tallest on it; a new row starts below when one does not fit.
bool Font::Place(int w, int h, int& x, int& y) {
  for (;;) {
    // In a 512 atlas, a glyph 20 wide at x = 500 would need 521, so it opens a new row.
    if (shelfX_ + w + kPadding > atlasSize_) {
      shelfY_ += shelfHeight_ + kPadding;
      shelfX_ = kPadding;
      shelfHeight_ = 0;
    }
    // Width is tested again because a glyph may be too wide even for an empty row. After Grow the
    // loop retries with the same shelf position.
    if (w + 2 * kPadding <= atlasSize_ && shelfY_ + h + kPadding <= atlasSize_) break;
    if (atlasSize_ >= kLargestAtlasSize) return false;
    Grow();
  }
  x = shelfX_;
  y = shelfY_;
  shelfX_ += w + kPadding;
  shelfHeight_ = std::max(shelfHeight_, h);
  return true;
}

// The returned reference points into the map, where insertions do not move elements, so it holds
// until EndFrame clears the glyphs.
const Font::Glyph& Font::Bake(uint32_t codepoint, int pixelSize) {
  static const Glyph kNothing{};
  if (!face_ || pixelSize <= 0) return kNothing;
  // Codepoint 0x41 at size 20 gives the key 0x410014.
  uint64_t key = (static_cast<uint64_t>(codepoint) << 16) | static_cast<uint64_t>(pixelSize & 0xffff);
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  float scale = face_->ScaleFor(static_cast<float>(pixelSize));
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  stbtt_GetCodepointBitmapBox(&face_->info, static_cast<int>(codepoint), scale, scale, &x0, &y0, &x1, &y1);
  Glyph g;
  g.width = x1 - x0;
  g.height = y1 - y0;
  // The box is measured downwards from the baseline.
  g.left = static_cast<float>(x0);
  // A box from y0 = -10 to y1 = 3 is 13 tall and reaches 3 below the baseline, so bottom is -3
  // with y up.
  g.bottom = static_cast<float>(-y1);
  if (g.width > 0 && g.height > 0) {
    if (!Place(g.width, g.height, g.atlasX, g.atlasY)) {
      // The miss is not cached, so the glyph is tried again after the clear.
      clearPending_ = true;
      return kNothing;
    }
    // The address is worked out after Place, which may have replaced the buffer and changed the
    // row length.
    stbtt_MakeCodepointBitmap(&face_->info, &atlas_[static_cast<std::size_t>(g.atlasY) * atlasSize_ + g.atlasX],
                              g.width, g.height, atlasSize_, scale, scale, static_cast<int>(codepoint));
    g.baked = true;
    ++atlasVersion_;
  }
  // Glyphs without pixels, such as a space, are cached too, with `baked` false, so their box is
  // measured once.
  return glyphs_.emplace(key, g).first->second;
}

}  // namespace engine
