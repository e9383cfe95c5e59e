// How an answer line becomes an answer: the rules of the console's line input,
// as pure functions so they can be tested and fuzzed without a terminal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace maplog {

// A text answer: leading blanks and tabs skipped, trailing blanks dropped; a
// leading double quote takes the text up to the next one. Empty when the line
// must be refused with "Redo from start" (an unquoted comma).
std::optional<std::string> parseTextAnswer(std::string_view line);

enum class NumberStatus : std::uint8_t { Ok, Redo, Overflow };

struct NumberAnswer {
  NumberStatus status = NumberStatus::Redo;
  int value = 0;  // within -32768..32767 when status is Ok
};

// A signed 16-bit number answer: optional sign, digits, optional fraction
// (rounded half away from zero), empty as 0. Anything else is Redo; a value
// beyond the 16-bit range is Overflow.
NumberAnswer parseNumberAnswer(std::string_view line);

}  // namespace maplog
