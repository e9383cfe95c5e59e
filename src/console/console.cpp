#include "console/console.h"

#include "console/line_input.h"
#include "platform/speaker.h"

namespace maplog {

Console::Console(std::istream& in, std::ostream& out, Speaker& speaker, ConsoleMode mode)
    : in_(in), out_(out), speaker_(speaker), mode_(mode) {}

namespace {

bool isControl(char c) {
  const auto b = static_cast<unsigned char>(c);
  return b < 32 || b == 127;
}

}  // namespace

void Console::print(std::string_view text) {
  column_ += static_cast<int>(text.size());
  // The program's own texts hold no control byte and go out as they are.
  std::size_t clean = 0;
  while (clean < text.size() && !isControl(text[clean])) ++clean;
  if (clean == text.size()) {
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
    return;
  }
  std::string shown(text);
  for (char& c : shown) {
    if (isControl(c)) c = '?';
  }
  out_.write(shown.data(), static_cast<std::streamsize>(shown.size()));
}

void Console::line(std::string_view text) {
  print(text);
  out_.put('\n');
  column_ = 1;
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

void Console::flush() { out_.flush(); }

std::optional<std::string> Console::readLine() {
  out_.flush();
  if (!in_.good()) return std::nullopt;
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
