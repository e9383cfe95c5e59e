// The pieces of a JSON text that maplog's records are made of, appended to one
// string: strings made valid UTF-8 and escaped, numbers, null.
#pragma once

#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "maplog/digit_pairs.h"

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
  static constexpr std::array<char, 200> kDigitPairs = digitPairs(true);
  static constexpr std::array<char, 200> kShortDigits = digitPairs(false);
  // For each number below 100, in one word so that one load gives both:
  // its two bytes (kShortDigits') first in memory, and how many of them are
  // its digits.
  static constexpr bool kLittle = std::endian::native == std::endian::little;
  static constexpr std::array<std::uint32_t, 100> kShortNumbers = [] {
    std::array<std::uint32_t, 100> numbers{};
    for (std::size_t n = 0; n < numbers.size(); ++n) {
      const std::uint32_t first = static_cast<unsigned char>(kShortDigits[2 * n]);
      const std::uint32_t second = static_cast<unsigned char>(kShortDigits[2 * n + 1]);
      const std::uint32_t size = n < 10 ? 1 : 2;
      numbers[n] = kLittle ? first | second << 8 | size << 16 : first << 24 | second << 16 | size;
    }
    return numbers;
  }();
  static constexpr std::size_t shortNumberSize(std::uint32_t entry) { return kLittle ? entry >> 16 : entry & 0xFFFF; }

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
  // Below 100 (nearly every count) two bytes from a table are stored with no
  // branch on the number of digits: a one-digit number's second byte lies
  // past the end returned, for the next piece to overwrite.
  static char* writeNumber(char* at, std::int64_t value) {
    const auto small = static_cast<std::uint64_t>(value);
    if (small < 100) [[likely]] {
      const std::uint32_t entry = kShortNumbers[small];
      std::memcpy(at, &entry, 2);
      return at + shortNumberSize(entry);
    }
    return writeLargeNumber(at, value);
  }
  // The same for any number, out of line so that the short path above is
  // small enough to be written in place at each of a record's numbers;
  // below 10,000 (the percentages and totals) two pairs.
  static char* writeLargeNumber(char* at, std::int64_t value);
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
  // How many bytes have been gathered so far: a place in the text for repeat.
  // (Every byte not in the buffer is in the string, so a place is counted
  // from the string's start.)
  std::size_t place() const { return out_.size() + static_cast<std::size_t>(at_ - bytes_); }
  // The bytes between two places gathered again, as one copy, when they are
  // still in the buffer and there is room for them after the last; false,
  // and nothing gathered, when not (the caller writes them afresh).
  bool repeat(std::size_t from, std::size_t to) {
    if (from < out_.size() || to < from || !fits(to - from)) return false;
    std::memcpy(at_, bytes_ + (from - out_.size()), to - from);
    at_ += to - from;
    return true;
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
