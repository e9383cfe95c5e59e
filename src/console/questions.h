// The two kinds of question both dialogues ask alike, each with its own texts
// and tones: a number from a menu, and yes or no.
#pragma once

#include <optional>
#include <span>
#include <string_view>

namespace maplog {

class Console;

// A beep: pitch in hertz, length in ticks of the 18.2 Hz clock.
struct Tone {
  int hertz;
  int ticks;
};

void beep(Console& console, Tone tone);

// Shows the menu and asks until a number from `low` to `high` is given; each
// other number shows the refusal line, then sounds the tone. None at the end
// of input.
std::optional<int> askNumberFromMenu(Console& console, std::span<const std::string_view> menu, std::string_view prompt,
                                     int low, int high, std::string_view refusal, Tone tone);

// Asks until Y, YES, N or NO (in any case): true for yes. Any other answer
// sounds the tone and asks again. None when the answer is QUIT or the input
// has ended.
std::optional<bool> askYesOrNo(Console& console, std::string_view prompt, Tone tone);

}  // namespace maplog
