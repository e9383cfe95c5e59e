// Names as maplog writes them: paths, member and level names and notices are
// bytes of unknown encoding, but every output is valid UTF-8, so a byte that
// is not part of a well-formed UTF-8 sequence is written as U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates,
// nothing past U+10FFFF).
bool isValidUtf8(std::string_view bytes);

// The bytes with each byte outside a well-formed sequence replaced by U+FFFD;
// every well-formed sequence, control characters included, kept as it is.
void appendUtf8Mended(std::string& out, std::string_view bytes);

// The same, for text read on a terminal: control characters (U+0000 to
// U+001F, U+007F and U+0080 to U+009F, which terminals act on) and the
// bidirectional controls (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066
// to U+2069, which reorder what is shown around them) are shown as "?".
// Returns the number of characters appended, for column alignment.
std::size_t appendShownSafely(std::string& out, std::string_view bytes);

// Whether the code point is one of those bidirectional controls.
bool isBidiControl(char32_t point);

// The exact bytes as lower-case hex, two digits a byte.
std::string lowerHex(std::string_view bytes);

}  // namespace maplog
