#include "report/pass_steps.h"

#include <array>

#include "console/answers.h"
#include "report/report_handlers.h"

namespace maplog {
namespace {

constexpr std::array<std::string_view, 8> kSkillMenu{
    "Skill level(s) to examine",
    "1) I'M TOO YOUNG TO DIE AND HEY, NOT TOO ROUGH",
    "2) HURT ME PLENTY",
    "3) ULTRA-VIOLENCE AND NIGHTMARE!",
    "4) 1 AND 2",
    "5) 2 AND 3",
    "6) 1 AND 3",
    "7) ALL (1, 2 and 3)",
};

}  // namespace

std::optional<std::string> refusedExtensionLine(std::string_view name, std::string_view kind) {
  static constexpr std::array<std::string_view, 5> kRefused{".WAD", ".SYS", ".COM", ".EXE", ".BAT"};
  const std::string extension = upperExtension(name);
  for (std::string_view refused : kRefused) {
    if (extension == refused) {
      return "OOPS! " + std::string(kind) + " FILE. NOT " + std::string(refused.substr(1)) + " FILE!!! TRY AGAIN";
    }
  }
  return std::nullopt;
}

QuestionEnd askSkill(Console& console, ReportRun& run) {
  for (;;) {
    for (std::string_view line : kSkillMenu) console.line(line);
    std::optional<int> number = console.askNumber("ENTER A NUMBER (1 to 7)");
    if (!number) return QuestionEnd::EndProgram;
    if (*number >= 1 && *number <= 7) {
      run.choices.skill = *number;
      return QuestionEnd::Answered;
    }
    console.line("THAT IS NOT 1 TO 7");
    console.beep(kErrorHertz, kLongTone);
  }
}

QuestionEnd askMultiplayer(Console& console, ReportRun& run) {
  console.line();
  for (;;) {
    std::optional<std::string> answer = console.askText("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)");
    if (!answer || isQuit(*answer)) return QuestionEnd::EndProgram;
    if (isYes(*answer) || isNo(*answer)) {
      run.choices.multiplayer = isYes(*answer);
      return QuestionEnd::Answered;
    }
    console.beep(kErrorHertz, kShortTone);
  }
}

WalkEnd walkReportFile(Console& console, ReportRun& run) {
  ReportHandlers handlers(console, run);
  run.levelCounter = 1;
  switch (walkWad(run.wadFilePath, run.displayName, handlers)) {
    case WalkOutcome::Finished: return WalkEnd::Finished;
    case WalkOutcome::Missing: return WalkEnd::Missing;
    case WalkOutcome::Stopped: break;
  }
  return run.failure.empty() ? WalkEnd::EndProgram : WalkEnd::Failed;
}

}  // namespace maplog
