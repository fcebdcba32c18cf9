#pragma once
// Text from outside (a file, a flag, a stored name) as a message may quote
// it: on one line, with nothing a terminal would act on, and short. Control
// bytes, the C1 controls and bytes that are not valid UTF-8 are shown as
// \xNN; valid UTF-8 is kept as it is.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

// All of `text`, escaped.
std::string Escaped(std::string_view text);

// The start of `text`, escaped, at most `maxBytes` bytes of it shown, with
// "..." when something was left out. Never splits a character or an escape.
std::string Excerpt(std::string_view text, std::size_t maxBytes = 40);

// A path, escaped; a very long one keeps its start and its end (the file's
// name) with "..." between.
std::string PathExcerpt(std::string_view path);

}  // namespace engine
