// The text console both programs talk through: line output that tracks the
// column, prompts ending in "? ", answer lines with the line-input rules,
// screen clearing and the error beep.
#pragma once

#include <istream>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace maplog {

class Speaker;

struct ConsoleMode {
  // Write each answer read and a line end after the prompt, as a terminal's
  // own echo would show it; on when standard input is not a terminal.
  bool echoAnswers = true;
  // Clear with ESC [ H ESC [ 2 J (a terminal); otherwise one form feed, so a
  // scripted run still shows every screen boundary.
  bool terminalClear = false;
};

class Console {
 public:
  Console(std::istream& in, std::ostream& out, Speaker& speaker, ConsoleMode mode);

  // Text on the current line. Control bytes from files or answers are shown
  // as "?" so that nothing read can drive the terminal.
  void print(std::string_view text);
  void line(std::string_view text = {});  // text, then a line end
  // Lines each ended by '\n', shown as line() shows each one, in one write;
  // a last piece without its '\n' is shown as print() shows it.
  void lines(std::string_view block);
  void moveToColumn(int column);          // pads with blanks; column counts from 1
  void clearScreen();
  int column() const { return column_; }

  // The bell byte at the moment of the beep, then the tone itself.
  void beep(int hertz, int ticks);

  // Shows text + "? " and reads one raw line; none at the end of input.
  std::optional<std::string> promptLine(std::string_view text);

  // A text answer with the line-input rules: an unquoted comma gives
  // "Redo from start" and the prompt again.
  std::optional<std::string> askText(std::string_view text);

  // A signed 16-bit number: "Redo from start" (after "Overflow" for a number
  // out of range) and the prompt again until one is given.
  std::optional<int> askNumber(std::string_view text);

  void flush();

  // Why standard input could not be read (empty when it could): a read error
  // ends the input at once, as its end does, the unfinished line dropped.
  const std::string& inputFailure() const { return inputFailure_; }
  // Whether the screen output could not be written (a closed pipe, a full
  // disk); no question is asked after that, as at the end of input.
  bool outputFailed() const { return outputFailed_; }

 private:
  std::optional<std::string> readLine();
  std::optional<std::string> readRawLine();  // may throw what the stream throws
  // Writes text with its control bytes as "?", line ends too unless kept.
  void show(std::string_view text, bool lineEndsKept);

  std::istream& in_;
  std::ostream& out_;
  Speaker& speaker_;
  ConsoleMode mode_;
  int column_ = 1;
  std::string inputFailure_;
  bool outputFailed_ = false;
};

}  // namespace maplog
