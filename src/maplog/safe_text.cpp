#include "maplog/safe_text.h"

#include <cstdint>

namespace maplog {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The length of the well-formed sequence at bytes[i], or 0 when the byte there
// starts none. The second byte's range depends on the first, which keeps out
// overlong forms (C0, C1, E0 80-9F, F0 80-8F), surrogates (ED A0-BF) and code
// points past U+10FFFF (F4 90-BF, F5-FF).
std::size_t sequenceLength(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) { return static_cast<std::uint8_t>(bytes[k]); };
  const std::uint8_t b0 = at(i);
  if (b0 < 0x80) return 1;
  std::size_t length = 0;
  std::uint8_t low = 0x80;
  std::uint8_t high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (bytes.size() - i < length) return 0;
  if (at(i + 1) < low || at(i + 1) > high) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (at(i + k) < 0x80 || at(i + k) > 0xBF) return 0;
  }
  return length;
}

// The code point of a well-formed sequence.
char32_t codePoint(std::string_view sequence) {
  const auto at = [&](std::size_t k) { return static_cast<char32_t>(static_cast<std::uint8_t>(sequence[k])); };
  constexpr char32_t kLeadBits[] = {0x7F, 0x1F, 0x0F, 0x07};
  char32_t point = at(0) & kLeadBits[sequence.size() - 1];
  for (std::size_t k = 1; k < sequence.size(); ++k) point = point << 6 | (at(k) & 0x3F);
  return point;
}

// Unicode's bidirectional controls (marks, embeddings, overrides and
// isolates), which reorder the text shown around them so that a name could
// read as another: on a terminal and on a page alike.
struct CodePointRange {
  char32_t first;
  char32_t last;
};
constexpr CodePointRange kBidiControls[] = {
    {0x061C, 0x061C},  // ARABIC LETTER MARK
    {0x200E, 0x200F},  // LEFT-TO-RIGHT and RIGHT-TO-LEFT MARK
    {0x202A, 0x202E},  // embeddings, POP DIRECTIONAL FORMATTING, overrides
    {0x2066, 0x2069},  // isolates and POP DIRECTIONAL ISOLATE
};

// Characters never shown as they are on a terminal: the C0 and C1 controls
// and DEL, which a terminal acts on (ESC and the one-character CSI start
// sequences that move the cursor, clear the screen or retitle the window),
// and the bidirectional controls.
bool isShownAsQuestionMark(std::string_view sequence) {
  const char32_t point = codePoint(sequence);
  return point <= 0x1F || (point >= 0x7F && point <= 0x9F) || isBidiControl(point);
}

}  // namespace

bool isBidiControl(char32_t point) {
  for (const CodePointRange& range : kBidiControls) {
    if (point >= range.first && point <= range.last) return true;
  }
  return false;
}

bool isValidUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t n = sequenceLength(bytes, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

void appendUtf8Mended(std::string& out, std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    // Copy the longest well-formed run in one go: names are nearly always ASCII.
    std::size_t runEnd = i;
    std::size_t n = 0;
    while (runEnd < bytes.size() && (n = sequenceLength(bytes, runEnd)) != 0) runEnd += n;
    out.append(bytes.substr(i, runEnd - i));
    if (runEnd == bytes.size()) return;
    out.append(kReplacement);
    i = runEnd + 1;
  }
}

std::size_t appendShownSafely(std::string& out, std::string_view bytes) {
  std::size_t shown = 0;
  for (std::size_t i = 0; i < bytes.size(); ++shown) {
    const std::size_t n = sequenceLength(bytes, i);
    if (n == 0) {
      out.append(kReplacement);
      ++i;
      continue;
    }
    const std::string_view sequence = bytes.substr(i, n);
    if (isShownAsQuestionMark(sequence)) {
      out.push_back('?');
    } else {
      out.append(sequence);
    }
    i += n;
  }
  return shown;
}

std::string lowerHex(std::string_view bytes) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<std::uint8_t>(c);
    hex.push_back(kDigits[b >> 4]);
    hex.push_back(kDigits[b & 0x0F]);
  }
  return hex;
}

}  // namespace maplog
