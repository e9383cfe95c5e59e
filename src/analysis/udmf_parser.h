// A reader for the text of a UDMF TEXTMAP lump: global assignments and blocks
// of `key = value;` assignments, with integers (decimal, octal, hex), floats,
// quoted strings, keywords such as true and false, and // and /* */ comments.
// Malformed text gives a notice with its line and column ("TEXTMAP 12:7:
// expected '='") and the reading goes on at the next assignment or block, so
// everything that parsed is still handed on. One pass over the text: no
// recursion, nothing kept but the current block's fields (views into the text).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace maplog {

struct UdmfValue {
  enum class Kind : std::uint8_t { Integer, Float, String, Keyword };
  Kind kind = Kind::Keyword;
  std::int64_t integer = 0;  // Integer
  double number = 0.0;       // Float, and Integer as a double
  std::string_view text;     // String: between the quotes, escapes kept; Keyword: the word

  // A keyword true (any case). Every other value is false.
  bool isTrue() const;
};

struct UdmfField {
  std::string_view key;  // as written; keys compare without regard to case
  UdmfValue value;
};

// Keys and block names are compared without regard to case.
bool sameUdmfName(std::string_view a, std::string_view b);

// A string value's text with its backslash escapes resolved.
std::string udmfStringText(std::string_view raw);

class UdmfHandler {
 public:
  virtual ~UdmfHandler() = default;
  // An assignment outside any block, such as `namespace = "zdoom";`.
  virtual void global(const UdmfField& field) = 0;
  // A block's name and the fields that parsed, at its closing brace (or at
  // the end of the text when the brace is missing).
  virtual void block(std::string_view name, std::span<const UdmfField> fields) = 0;
};

struct UdmfParseResult {
  std::vector<std::string> notices;  // the first kMaxUdmfNotices errors, then a line with how many more
  std::int64_t errors = 0;
};

inline constexpr std::size_t kMaxUdmfNotices = 10;

UdmfParseResult parseUdmf(std::string_view text, UdmfHandler& handler);

}  // namespace maplog
