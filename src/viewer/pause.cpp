/*
 * Both pauses ask with the same prompt and stop on a missing answer; only the first also treats a
 * QUIT answer as the end.
 */
#include "viewer/pause.h"

#include "console/answers.h"
#include "console/console.h"

namespace maplog {

namespace {
constexpr std::string_view kPausePrompt = "<enter>";
}  // namespace

bool waitForEnter(Console& console) {
  const std::optional<std::string> answer = console.askText(kPausePrompt);
  return answer && !isQuit(*answer);
}

bool waitForEnterAfterSize(Console& console) { return console.askText(kPausePrompt).has_value(); }

}  // namespace maplog
