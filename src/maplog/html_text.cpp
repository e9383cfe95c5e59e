#include "maplog/html_text.h"

#include <cstdint>

#include "maplog/safe_text.h"

namespace maplog {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at `at` and its code point, or 0
// when the bytes there do not form one (overlong forms included).
std::size_t sequenceAt(std::string_view s, std::size_t at, char32_t& cp) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[at + i]); };
  const std::uint8_t b0 = byte(0);
  std::size_t length = 0;
  char32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  }
  if ((b0 & 0xE0U) == 0xC0U) {
    length = 2;
    cp = b0 & 0x1FU;
    min = 0x80;
  } else if ((b0 & 0xF0U) == 0xE0U) {
    length = 3;
    cp = b0 & 0x0FU;
    min = 0x800;
  } else if ((b0 & 0xF8U) == 0xF0U) {
    length = 4;
    cp = b0 & 0x07U;
    min = 0x10000;
  } else {
    return 0;
  }
  // Checked before any continuation byte is read, as a sequence cut off by the end would read past
  // the view.
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0U) != 0x80U) return 0;
    cp = (cp << 6) | (byte(i) & 0x3FU);
  }
  // C0 AF decodes to 2F, below the two-byte minimum of 80, so this overlong slash is refused.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

// Characters that HTML calls parse errors and XML does not allow in text,
// and the bidirectional controls, which would make a name shown on the page
// read as another.
bool allowedInPage(char32_t cp) {
  if (cp < 0x20) return cp == '\t' || cp == '\n' || cp == '\r';
  if (cp >= 0x7F && cp <= 0x9F) return false;
  if (cp >= 0xFDD0 && cp <= 0xFDEF) return false;
  if ((cp & 0xFFFEU) == 0xFFFEU) return false;
  return !isBidiControl(cp);
}

}  // namespace

void appendHtmlText(std::string& out, std::string_view bytes) {
  out.reserve(out.size() + bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    const std::size_t length = sequenceAt(bytes, i, cp);
    if (length == 0) {
      out += kReplacement;
      // Only one byte is skipped, so a valid character after a bad byte is kept: FF 41 gives the
      // replacement, then A.
      ++i;
      continue;
    }
    if (!allowedInPage(cp)) {
      out += kReplacement;
    } else if (length > 1) {
      out.append(bytes.substr(i, length));
    } else {
      switch (bytes[i]) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += bytes[i];
      }
    }
    i += length;
  }
}

std::string htmlText(std::string_view bytes) {
  std::string out;
  appendHtmlText(out, bytes);
  return out;
}

}  // namespace maplog
