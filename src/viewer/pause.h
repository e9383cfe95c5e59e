// The viewer's pause: "<enter>? " and one answer line.
#pragma once

namespace maplog {

class Console;

// True to go on; false when the answer is QUIT or the input has ended, and
// the program ends at once.
bool waitForEnter(Console& console);

// The pause after the size line, where QUIT means nothing: only the end of
// input ends the program here.
bool waitForEnterAfterSize(Console& console);

}  // namespace maplog
