/*
 * Both questions loop until an answer fits; Console's own ask loops have already refused malformed
 * input, so only the meaning is judged here.
 */
#include "console/questions.h"

#include <string>

#include "console/answers.h"
#include "console/console.h"

namespace maplog {

void beep(Console& console, Tone tone) { console.beep(tone.hertz, tone.ticks); }

std::optional<int> askNumberFromMenu(Console& console, std::span<const std::string_view> menu, std::string_view prompt,
                                     int low, int high, std::string_view refusal, Tone tone) {
  for (;;) {
    // Inside the loop, so a number out of range brings the whole menu back, while Console's own
    // retries repeat only the prompt.
    for (std::string_view line : menu) console.line(line);
    const std::optional<int> number = console.askNumber(prompt);
    if (!number) return std::nullopt;
    if (*number >= low && *number <= high) return number;
    console.line(refusal);
    beep(console, tone);
  }
}

std::optional<bool> askYesOrNo(Console& console, std::string_view prompt, Tone tone) {
  for (;;) {
    const std::optional<std::string> answer = console.askText(prompt);
    // Must come before the tests below, which dereference the answer.
    if (!answer || isQuit(*answer)) return std::nullopt;
    if (isYes(*answer)) return true;
    if (isNo(*answer)) return false;
    beep(console, tone);
  }
}

}  // namespace maplog
