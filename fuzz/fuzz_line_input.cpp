// The console's line input over arbitrary bytes: the pure answer rules on one
// line, and the console's questions over a whole input of many lines. The
// first byte chooses what is asked (and whether the input ends in a read
// error); the rest is what is typed.
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "console/line_input.h"
#include "fuzz_support.h"
#include "platform/speaker.h"

namespace maplog::fuzz {
namespace {

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

void checkTextAnswer(std::string_view line) {
  const std::optional<std::string> answer = parseTextAnswer(line);
  std::string_view rest = line;
  while (!rest.empty() && isBlankOrTab(rest.front())) rest.remove_prefix(1);
  if (!rest.empty() && rest.front() == '"') {
    if (!answer) fail("a quoted answer refused");
    if (answer->find('"') != std::string::npos) fail("a quote inside a quoted answer");
    if (!rest.substr(1).starts_with(*answer)) fail("a quoted answer that is not what was typed");
    return;
  }
  const bool comma = rest.find(',') != std::string_view::npos;
  if (comma != !answer) fail("an unquoted comma not refused, or an answer without one refused");
  if (!answer) return;
  if (!rest.starts_with(*answer)) fail("an answer that is not what was typed");
  if (!answer->empty() && (isBlankOrTab(answer->front()) || answer->back() == ' ')) fail("blanks not dropped");
}

// A second reading of short plain numbers through the C library, rounded
// half away from zero; the two must agree wherever both apply.
void checkNumberAgainstLibrary(std::string_view line, const NumberAnswer& answer) {
  std::string_view s = line;
  while (!s.empty() && isBlankOrTab(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlankOrTab(s.back())) s.remove_suffix(1);
  if (s.empty() || s.size() > 12) return;
  std::size_t digits = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      ++digits;
    } else if (!((c == '+' || c == '-') && i == 0) && c != '.') {
      return;  // not a plain number: the library reads other forms too
    }
  }
  const std::string text(s);
  char* end = nullptr;
  const long double value = std::strtold(text.c_str(), &end);
  if (digits == 0 || end != text.c_str() + text.size()) {
    if (answer.status != NumberStatus::Redo) fail("a number the library cannot read was taken", text);
    return;
  }
  const long double rounded = std::round(value);
  if (rounded < -32768 || rounded > 32767) {
    if (answer.status != NumberStatus::Overflow) fail("a number out of range not refused", text);
    return;
  }
  if (answer.status != NumberStatus::Ok || answer.value != static_cast<int>(rounded)) fail("wrong number", text);
}

void checkNumberAnswer(std::string_view line) {
  const NumberAnswer answer = parseNumberAnswer(line);
  if (answer.status == NumberStatus::Ok && (answer.value < -32768 || answer.value > 32767)) fail("number out of range");
  checkNumberAgainstLibrary(line, answer);
}

// The console asks until the input ends; it must end, and never show a
// control byte it was typed.
void askUntilTheEnd(std::string_view input, bool numbers) {
  std::istringstream in{std::string(input)};
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {.echoAnswers = true, .terminalClear = false});
  std::size_t lines = 1;
  for (char c : input) lines += c == '\n' ? 1 : 0;
  std::size_t asked = 0;
  for (;;) {
    if (++asked > lines + 1) fail("the console asked more often than there are lines");
    if (numbers) {
      const std::optional<int> n = console.askNumber("ENTER A NUMBER (1 to 7)");
      if (!n) break;
      if (*n < -32768 || *n > 32767) fail("askNumber out of range");
    } else if (!console.askText("FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): ")) {
      break;
    }
  }
  checkScreenText(out.str());
}

// A stream buffer that hands out its bytes and then fails to read, as a file
// stream's does on a read error (a terminal that hung up): by throwing.
class FailingInput : public std::streambuf {
 public:
  explicit FailingInput(std::string_view bytes) : bytes_(bytes) {
    setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
  }

 protected:
  int_type underflow() override {
    throw std::ios_base::failure("read error", std::error_code(EIO, std::system_category()));
  }

 private:
  std::string bytes_;
};

// Questions over an input that ends in a read error: only whole lines are
// answers (the unfinished last one is dropped), the console then asks
// nothing more, and the error's reason is kept.
void askUntilAReadError(std::string_view input) {
  FailingInput buffer(input);
  std::istream in(&buffer);
  std::ostringstream out;
  SilentSpeaker speaker;
  Console console(in, out, speaker, {.echoAnswers = true, .terminalClear = false});
  std::size_t lines = 0;
  for (char c : input) lines += c == '\n' ? 1 : 0;
  std::size_t answered = 0;
  while (console.promptLine("PRESS <enter> TO REDO FROM THE BEGINNING")) {
    if (++answered > lines) fail("an unfinished line taken as an answer");
  }
  if (answered != lines) fail("a whole line lost before the read error");
  if (console.inputFailure().empty()) fail("the read error's reason lost");
  if (console.promptLine("AGAIN")) fail("an answer after the read error");
  checkScreenText(out.str());
}

}  // namespace
}  // namespace maplog::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace maplog::fuzz;
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 4) {
    case 0: {
      // Every line of the input through both pure rules.
      std::string_view rest = input;
      for (;;) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        checkTextAnswer(line);
        checkNumberAnswer(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
      }
      break;
    }
    case 1: askUntilTheEnd(input, false); break;
    case 2: askUntilTheEnd(input, true); break;
    case 3: askUntilAReadError(input); break;
  }
  return 0;
}
