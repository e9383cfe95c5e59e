/*
 * Appends strings and integers as JSON text, copying the plain runs between escapes whole, and
 * finishes the numbers that StagedJson's inline short path passes on.
 */
#include "maplog/json_text.h"

#include <charconv>

#include "maplog/safe_text.h"

namespace maplog {

void appendJsonString(std::string& out, std::string_view bytes) {
  std::string mended;
  if (!isValidUtf8(bytes)) {
    appendUtf8Mended(mended, bytes);
    // The view now points into `mended`, which must therefore outlive the loop.
    bytes = mended;
  }
  out.push_back('"');
  std::size_t plainFrom = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Unsigned, so bytes from 0x80 up, parts of UTF-8 sequences, pass as plain.
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b >= 0x20 && b != '"' && b != '\\') continue;
    out.append(bytes.substr(plainFrom, i - plainFrom));
    plainFrom = i + 1;
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\f': out.append("\\f"); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      case '\t': out.append("\\t"); break;
      default: {
        constexpr char kDigits[] = "0123456789abcdef";
        out.append("\\u00");
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 0x0F]);
      }
    }
  }
  out.append(bytes.substr(plainFrom));
  out.push_back('"');
}

char* StagedJson::writeLargeNumber(char* at, std::int64_t value) {
  const auto small = static_cast<std::uint64_t>(value);
  // A negative value wraps to a huge unsigned one, so it goes this way too.
  if (small >= 10000) return std::to_chars(at, at + kNumberRoom, value).ptr;
  const std::uint64_t high = small / 100;
  const std::uint64_t low = small % 100;
  // 523 splits into 5 and 23, three bytes; 1234 into 12 and 34. Below 100 a leading zero would
  // appear, so writeNumber keeps those.
  if (high < 10) {
    *at = static_cast<char>('0' + high);
    std::memcpy(at + 1, &kDigitPairs[2 * low], 2);
    return at + 3;
  }
  std::memcpy(at, &kDigitPairs[2 * high], 2);
  std::memcpy(at + 2, &kDigitPairs[2 * low], 2);
  return at + 4;
}

void appendJsonNumber(std::string& out, std::int64_t value) {
  // The longest value takes 20 characters, so to_chars cannot run out of room.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void appendJsonNumber(std::string& out, const std::optional<std::int64_t>& value) {
  if (value) {
    appendJsonNumber(out, *value);
  } else {
    out.append("null");
  }
}

}  // namespace maplog
