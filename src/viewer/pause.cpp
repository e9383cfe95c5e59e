#include "viewer/pause.h"

#include "console/answers.h"
#include "console/console.h"

namespace maplog {

namespace {
constexpr std::string_view kPausePrompt = "<enter>";
}  // namespace

bool pauseGoesOn(Console& console) {
  const std::optional<std::string> answer = console.askText(kPausePrompt);
  return answer && !isQuit(*answer);
}

bool sizePauseGoesOn(Console& console) { return console.askText(kPausePrompt).has_value(); }

}  // namespace maplog
