// Text read from files or answers, made safe to show on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace maplog {

// A byte that a terminal could take as a control: 0 to 31, 127, and the
// 8-bit controls 128 to 159 (155 starts a control sequence on its own). Bytes
// 160 to 255 are shown as they are. Bitwise operators rather than
// short-circuit ones, so that a whole text can be tested many bytes at a time.
inline bool isTerminalControl(unsigned char b) { return (b < 32) | (b == 127) | ((b & 0xE0) == 0x80); }

// The text with every such byte, line ends included, shown as "?".
std::string terminalSafe(std::string_view text);

}  // namespace maplog
