#include "console/console.h"

#include <ios>

#include "console/line_input.h"
#include "console/terminal_text.h"
#include "platform/speaker.h"

namespace maplog {

Console::Console(std::istream& in, std::ostream& out, Speaker& speaker, ConsoleMode mode)
    : in_(in), out_(out), speaker_(speaker), mode_(mode) {}

namespace {

// A byte that is shown as "?": a control byte, other than a line end that the
// text keeps. Bitwise operators rather than short-circuit ones, so that the
// compiler can test a whole text many bytes at a time.
bool shownAsQuestionMark(char c, bool lineEndsKept) {
  const auto b = static_cast<unsigned char>(c);
  return isTerminalControl(b) & !(lineEndsKept & (b == '\n'));
}

}  // namespace

void Console::show(std::string_view text, bool lineEndsKept) {
  // The program's own texts hold no control byte and go out as they are.
  // One byte of flags taken over the whole text, with no early stop.
  unsigned char queried = 0;
  for (char c : text) queried |= shownAsQuestionMark(c, lineEndsKept);
  if (queried == 0) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  std::string shown(text);
  for (char& c : shown) {
    if (shownAsQuestionMark(c, lineEndsKept)) c = '?';
  }
  out_.write(shown.data(), static_cast<std::streamsize>(shown.size()));
}

void Console::print(std::string_view text) {
  column_ += static_cast<int>(text.size());
  show(text, false);
}

void Console::line(std::string_view text) {
  print(text);
  out_.put('\n');
  column_ = 1;
}

void Console::lines(std::string_view block) {
  show(block, true);
  // The column goes on from the piece after the last line end.
  const std::size_t lastEnd = block.rfind('\n');
  if (lastEnd == std::string_view::npos) {
    column_ += static_cast<int>(block.size());
  } else {
    column_ = 1 + static_cast<int>(block.size() - lastEnd - 1);
  }
}

void Console::moveToColumn(int column) {
  if (column > column_) {
    out_ << std::string(static_cast<std::size_t>(column - column_), ' ');
    column_ = column;
  }
}

void Console::clearScreen() {
  out_ << (mode_.terminalClear ? "\x1b[H\x1b[2J" : "\f");
  column_ = 1;
}

void Console::beep(int hertz, int ticks) {
  out_ << '\a';
  out_.flush();
  speaker_.tone(hertz, ticks);
}

void Console::flush() {
  out_.flush();
  if (!out_) outputFailed_ = true;
}

std::optional<std::string> Console::readLine() {
  flush();
  if (outputFailed_ || !in_.good()) return std::nullopt;
  try {
    return readRawLine();
  } catch (const std::ios_base::failure& failure) {
    // A file stream reports a read error (EIO from a terminal that hung up,
    // EISDIR, EBADF) by throwing, with the system's error as its code.
    in_.setstate(std::ios::badbit);
    inputFailure_ = failure.code().value() != 0 ? failure.code().message() : std::string(failure.what());
    return std::nullopt;
  }
}

std::optional<std::string> Console::readRawLine() {
  // A line is kept only up to a cap and the rest of it is read and dropped,
  // so an endless line (standard input from a device such as /dev/zero)
  // cannot take all memory. No answer means anything at that length.
  constexpr std::size_t kAnswerBytesKept = std::size_t{1} << 20;
  std::streambuf& source = *in_.rdbuf();
  std::string raw;
  std::size_t length = 0;
  for (;;) {
    const int c = source.sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in_.setstate(std::ios::eofbit);
      if (length == 0) return std::nullopt;
      break;
    }
    if (c == '\n') break;
    ++length;
    if (raw.size() < kAnswerBytesKept) raw.push_back(static_cast<char>(c));
  }
  if (length == raw.size() && !raw.empty() && raw.back() == '\r') raw.pop_back();
  return raw;
}

std::optional<std::string> Console::promptLine(std::string_view text) {
  print(text);
  print("? ");
  std::optional<std::string> raw = readLine();
  // A terminal has echoed the answer and its Enter already; at the end of
  // input, or when nobody sees the typing, the line is ended here.
  if (mode_.echoAnswers && raw) print(*raw);
  if (mode_.echoAnswers || !raw) out_ << '\n';
  column_ = 1;
  return raw;
}

std::optional<std::string> Console::askText(std::string_view text) {
  for (;;) {
    std::optional<std::string> raw = promptLine(text);
    if (!raw) return std::nullopt;
    std::optional<std::string> answer = parseTextAnswer(*raw);
    if (answer) return answer;
    line("Redo from start");
  }
}

std::optional<int> Console::askNumber(std::string_view text) {
  for (;;) {
    std::optional<std::string> raw = promptLine(text);
    if (!raw) return std::nullopt;
    const NumberAnswer answer = parseNumberAnswer(*raw);
    if (answer.status == NumberStatus::Ok) return answer.value;
    if (answer.status == NumberStatus::Overflow) line("Overflow");
    line("Redo from start");
  }
}

}  // namespace maplog
