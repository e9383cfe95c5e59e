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

// JSON bytes gathered in a buffer of its own and appended to a string in
// large pieces (when the buffer is full, when the string is asked for, and
// at the end), so that the many short pieces of a record are each one copy,
// with no check of the string's capacity and no room made ahead of them.
class StagedJson {
 public:
  static constexpr std::size_t kNumberRoom = 20;  // "-9223372036854775808"

  explicit StagedJson(std::string& out) : out_(out) {}
  ~StagedJson() { flush(); }
  StagedJson(const StagedJson&) = delete;
  StagedJson& operator=(const StagedJson&) = delete;

  // A text known when compiled, copied as one block of its size.
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    static_assert(N - 1 <= sizeof bytes_);
    if (!fits(N - 1)) flush();
    std::memcpy(at_, text, N - 1);
    at_ += N - 1;
  }
  void text(std::string_view text) {
    if (!fits(text.size())) {
      flush();
      if (text.size() > sizeof bytes_) {
        out_.append(text);
        return;
      }
    }
    std::memcpy(at_, text.data(), text.size());
    at_ += text.size();
  }
  void put(char c) {
    if (!fits(1)) flush();
    *at_++ = c;
  }
  void number(std::int64_t value) {
    if (!fits(kNumberRoom)) flush();
    at_ = writeNumber(at_, value);
  }
  void number(const std::optional<std::int64_t>& value) {
    if (value) {
      number(*value);
    } else {
      literal("null");
    }
  }
  // The number's digits at `at`, which has kNumberRoom bytes; past them.
  static char* writeNumber(char* at, std::int64_t value) {
    if (static_cast<std::uint64_t>(value) < 10) {
      *at = static_cast<char>('0' + value);  // most counts
      return at + 1;
    }
    return std::to_chars(at, at + kNumberRoom, value).ptr;
  }
  // For a run of pieces written by the caller without a check at each: the
  // place to write them, with at least `n` bytes (at most the buffer's) free
  // after it. The caller moves it past what it writes, never more than `n`.
  char*& room(std::size_t n) {
    if (!fits(n)) flush();
    return at_;
  }
  // The string with every byte so far, for the pieces written to it directly.
  std::string& out() {
    flush();
    return out_;
  }

 private:
  bool fits(std::size_t n) const { return static_cast<std::size_t>(bytes_ + sizeof bytes_ - at_) >= n; }
  void flush() {
    out_.append(bytes_, static_cast<std::size_t>(at_ - bytes_));
    at_ = bytes_;
  }

  std::string& out_;
  char bytes_[8192];
  char* at_ = bytes_;
};

}  // namespace maplog
