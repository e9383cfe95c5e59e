#include "console/console.h"

#include "console/line_input.h"
#include "platform/speaker.h"

namespace maplog {

Console::Console(std::istream& in, std::ostream& out, Speaker& speaker, ConsoleMode mode)
    : in_(in), out_(out), speaker_(speaker), mode_(mode) {}

void Console::print(std::string_view text) {
  std::string shown(text);
  for (char& c : shown) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = '?';
  }
  out_ << shown;
  column_ += static_cast<int>(shown.size());
}

void Console::line(std::string_view text) {
  print(text);
  out_ << '\n';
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
  std::string raw;
  if (!std::getline(in_, raw)) return std::nullopt;
  if (!raw.empty() && raw.back() == '\r') raw.pop_back();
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
