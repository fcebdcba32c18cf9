/*
 * Converts colours between RGB, HSV and hex text, and blends them. The functions keep no state,
 * and the clamped blend only limits t before handing over to the unclamped one.
 */
#include "engine/math/Color.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Color Color::Lerp(const Color& a, const Color& b, float t) { return LerpUnclamped(a, b, Clamp01(t)); }

Color Color::LerpUnclamped(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

// Alpha is ignored. Greys get hue 0, and black also gets saturation 0, which avoids dividing by
// zero.
void Color::RGBToHSV(const Color& c, float& h, float& s, float& v) {
  float hi = std::max({c.r, c.g, c.b});
  float lo = std::min({c.r, c.g, c.b});
  float delta = hi - lo;
  v = hi;
  s = hi > 0.0f ? delta / hi : 0.0f;
  if (delta <= 0.0f) {
    h = 0.0f;
    return;
  }
  float sector;
  if (hi == c.r)
    sector = (c.g - c.b) / delta;
  else if (hi == c.g)
    sector = 2.0f + (c.b - c.r) / delta;
  else
    sector = 4.0f + (c.r - c.g) / delta;
  h = sector / 6.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives sector -0.5, so h is -0.083 and
  // wraps to 0.917.
  if (h < 0.0f) h += 1.0f;
  if (h >= 1.0f) h -= 1.0f;  // float rounding of a hue just below 0
}

Color Color::HSVToRGB(float h, float s, float v, bool hdr) {
  Color out{v, v, v, 1.0f};
  if (s != 0.0f) {
    // Only the fraction of h counts, so hue repeats every 1. With h = 1.25, h6 is 1.5: sector 1, f
    // = 0.5, and full s and v give (0.5, 1, 0).
    float h6 = (h - std::floor(h)) * 6.0f;
    int i = static_cast<int>(std::floor(h6));
    float f = h6 - static_cast<float>(i);
    i %= 6;  // h6 may round up to exactly 6
    float p = v * (1.0f - s);
    float q = v * (1.0f - s * f);
    float t = v * (1.0f - s * (1.0f - f));
    switch (i) {
      case 0: out = {v, t, p, 1.0f}; break;
      case 1: out = {q, v, p, 1.0f}; break;
      case 2: out = {p, v, t, 1.0f}; break;
      case 3: out = {p, q, v, 1.0f}; break;
      case 4: out = {t, p, v, 1.0f}; break;
      default: out = {v, p, q, 1.0f}; break;
    }
  }
  if (!hdr) {
    out.r = Clamp01(out.r);
    out.g = Clamp01(out.g);
    out.b = Clamp01(out.b);
  }
  return out;
}

// Writes `out` only after every digit has parsed, so a failed call leaves it as it was. Either
// letter case is accepted.
bool Color::FromHex(const char* text, Color& out) {
  if (text == nullptr || text[0] != '#') return false;
  const char* digits = text + 1;
  size_t n = std::strlen(digits);
  if (n != 6 && n != 8) return false;
  // Alpha stays 1 when the text has just six digits.
  float ch[4] = {0, 0, 0, 1};
  for (size_t k = 0; k < n / 2; ++k) {
    int hi = HexDigit(digits[2 * k]), lo = HexDigit(digits[2 * k + 1]);
    if (hi < 0 || lo < 0) return false;
    // Two digits make one byte: "80" is 8 * 16 + 0 = 128, or about 0.502.
    ch[k] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  out = {ch[0], ch[1], ch[2], ch[3]};
  return true;
}

}  // namespace engine
