// The pieces of a JSON text that maplog's records are made of, appended to one
// string: strings made valid UTF-8 and escaped, numbers, null.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maplog {

// A JSON string of the bytes: quotes, backslashes and control characters
// escaped, each byte outside a well-formed UTF-8 sequence written as U+FFFD.
void appendJsonString(std::string& out, std::string_view bytes);

void appendJsonNumber(std::string& out, std::int64_t value);
void appendJsonNumber(std::string& out, const std::optional<std::int64_t>& value);

// `"key":`, the key being plain ASCII that needs no escape.
inline void appendJsonKey(std::string& out, std::string_view key) {
  out.push_back('"');
  out.append(key);
  out.append("\":");
}

}  // namespace maplog
