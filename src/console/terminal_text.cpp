/*
 * Replaces control bytes one for one, so the text keeps its length.
 */
#include "console/terminal_text.h"

namespace maplog {

std::string terminalSafe(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    if (isTerminalControl(static_cast<unsigned char>(c))) c = '?';
  }
  return shown;
}

}  // namespace maplog
