// The pieces of a JSON text that maplog's records are made of, appended to one
// string: strings made valid UTF-8 and escaped, numbers, null.
#pragma once

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// Room made at once at the end of a string for many short pieces, written
// through a pointer without a check of the string's capacity at each, then
// trimmed to what was written when the room goes. The maker asks for at least
// as many bytes as its pieces can take (a number takes at most kNumberRoom).
class JsonRoom {
 public:
  static constexpr std::size_t kNumberRoom = 20;  // "-9223372036854775808"

  JsonRoom(std::string& out, std::size_t room) : out_(out) {
    const std::size_t start = out.size();
    out.resize(start + room);
    at_ = out.data() + start;
  }
  ~JsonRoom() { out_.resize(static_cast<std::size_t>(at_ - out_.data())); }
  JsonRoom(const JsonRoom&) = delete;
  JsonRoom& operator=(const JsonRoom&) = delete;

  template <std::size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void text(std::string_view text) {
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void put(char c) { *at_++ = c; }
  void number(std::int64_t value) {
    if (value >= 0 && value < 10) {
      *at_++ = static_cast<char>('0' + value);  // most counts
    } else {
      at_ = std::to_chars(at_, at_ + kNumberRoom, value).ptr;
    }
  }
  void number(const std::optional<std::int64_t>& value) {
    if (value) {
      number(*value);
    } else {
      literal("null");
    }
  }
  // For a writer of its own (a table of fragments copied whole).
  char*& at() { return at_; }

 private:
  std::string& out_;
  char* at_;
};

}  // namespace maplog
