// The report file's fields: every piece of text goes in cut or padded to a
// fixed width, which keeps every report's columns where the format fixes
// them. Each field is appended to the caller's text, which is how whole
// sections are built without a string per field; a line of count columns is
// written in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace maplog {

inline constexpr std::string_view kLineEnd = "\r\n";

// Text cut to its first `width` characters or padded with blanks to `width`.
std::string field(std::string_view text, int width);
void appendField(std::string& out, std::string_view text, int width);

// A number's number text in a field: no overflow mark, a long one is cut.
std::string numberField(std::int64_t value, int width);
void appendNumberField(std::string& out, std::int64_t value, int width);

// A count column: " +++" for 1000 or more, otherwise the number text in 4,
// written into room the caller has made; returns where the next field goes.
inline constexpr int kCountFieldWidth = 4;
char* putCountField(char* at, std::int64_t value);

// The boss brain column: " ++" for 100 or more, otherwise the number text in
// 3, written as putCountField writes.
inline constexpr int kBossFieldWidth = 3;
char* putBossField(char* at, std::int64_t value);

}  // namespace maplog
