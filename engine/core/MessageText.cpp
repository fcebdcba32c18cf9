#include "engine/core/MessageText.hpp"

#include <cstdio>

namespace engine {
namespace {

bool Continuation(unsigned char c) { return (c & 0xc0) == 0x80; }

// The length of the valid UTF-8 sequence at text[at], or 0 when the byte
// there starts none. Overlong forms and surrogates are not valid.
std::size_t SequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
  const std::size_t left = text.size() - at;
  const unsigned char c = byte(0);
  if (c < 0x80) return 1;
  std::size_t length = 0;
  unsigned char lo = 0x80, hi = 0xbf;  // the range of the second byte
  if (c >= 0xc2 && c <= 0xdf) {
    length = 2;
  } else if (c >= 0xe0 && c <= 0xef) {
    length = 3;
    if (c == 0xe0) lo = 0xa0;
    if (c == 0xed) hi = 0x9f;
  } else if (c >= 0xf0 && c <= 0xf4) {
    length = 4;
    if (c == 0xf0) lo = 0x90;
    if (c == 0xf4) hi = 0x8f;
  } else {
    return 0;
  }
  if (left < length || byte(1) < lo || byte(1) > hi) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (!Continuation(byte(i))) return 0;
  }
  return length;
}

void AppendEscape(std::string& out, unsigned char c) {
  char esc[5];
  std::snprintf(esc, sizeof esc, "\\x%02x", c);
  out += esc;
}

// The shown form of the character (or stray byte) at text[at]; gives the
// number of input bytes it took.
std::size_t AppendUnit(std::string_view text, std::size_t at, std::string& out) {
  const std::size_t length = SequenceAt(text, at);
  const auto c = static_cast<unsigned char>(text[at]);
  if (length == 0) {
    AppendEscape(out, c);
    return 1;
  }
  if (length == 1) {
    if (c < 0x20 || c == 0x7f) {
      AppendEscape(out, c);
    } else {
      out += static_cast<char>(c);
    }
    return 1;
  }
  // U+0080 to U+009F: some terminals take them as escape sequences.
  if (length == 2 && c == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
    AppendEscape(out, c);
    AppendEscape(out, static_cast<unsigned char>(text[at + 1]));
    return 2;
  }
  out.append(text.substr(at, length));
  return length;
}

}  // namespace

std::string Escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) at += AppendUnit(text, at, out);
  return out;
}

std::string Excerpt(std::string_view text, std::size_t maxBytes) {
  std::string out;
  std::string unit;
  for (std::size_t at = 0; at < text.size();) {
    unit.clear();
    const std::size_t took = AppendUnit(text, at, unit);
    if (out.size() + unit.size() > maxBytes) return out + "...";
    out += unit;
    at += took;
  }
  return out;
}

std::string PathExcerpt(std::string_view path) {
  constexpr std::size_t kShown = 200, kHead = 60, kTail = 80;
  std::string whole = Escaped(path);
  if (whole.size() <= kShown) return whole;
  std::size_t tailStart = path.size() > kTail ? path.size() - kTail : 0;
  // The end part starts on a character, not inside one.
  for (int i = 0; i < 3 && tailStart < path.size() && Continuation(static_cast<unsigned char>(path[tailStart])); ++i) {
    ++tailStart;
  }
  std::string head = Excerpt(path.substr(0, tailStart), kHead);
  if (head.size() < 3 || head.compare(head.size() - 3, 3, "...") != 0) head += "...";
  return head + Escaped(path.substr(tailStart));
}

}  // namespace engine
