/*
 * Asks the shared questions and runs the walk of one WAD file. Each question stores its answer in
 * run.choices and returns only whether to go on, so both must be answered before walkReportFile,
 * whose handlers read those choices.
 */
#include "report/pass_steps.h"

#include <array>
#include <optional>
#include <string>

#include "console/answers.h"
#include "report/report_handlers.h"
#include "scanner/wad_walk.h"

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

bool nameRefused(Console& console, std::string_view name, bool empty, std::string_view kind) {
  static constexpr std::array<std::string_view, 5> kRefused{".WAD", ".SYS", ".COM", ".EXE", ".BAT"};
  if (empty) {
    console.line("OOPS! A FILE NAME THEN ENTER.");
    beep(console, kRefusalTone);
    return true;
  }
  const std::string extension = upperExtension(name);
  for (std::string_view refused : kRefused) {
    if (extension == refused) {
      // The substr drops the dot: DOOM.WAD given as the report name shows "OOPS! TEXT FILE. NOT
      // WAD FILE!!! TRY AGAIN".
      console.line("OOPS! " + std::string(kind) + " FILE. NOT " + std::string(refused.substr(1)) + " FILE!!! TRY AGAIN");
      beep(console, kRefusalTone);
      return true;
    }
  }
  return false;
}

QuestionEnd askSkill(Console& console, ReportRun& run) {
  const std::optional<int> skill =
      askNumberFromMenu(console, kSkillMenu, "ENTER A NUMBER (1 to 7)", 1, 7, "THAT IS NOT 1 TO 7", kLongRefusalTone);
  if (!skill) return QuestionEnd::EndProgram;
  // Holds the menu number, 1 to 7, not a skill level: 5 stands for groups 2 and 3.
  run.choices.skill = *skill;
  return QuestionEnd::Answered;
}

QuestionEnd askMultiplayer(Console& console, ReportRun& run) {
  console.line();
  const std::optional<bool> yes =
      askYesOrNo(console, "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", kRefusalTone);
  if (!yes) return QuestionEnd::EndProgram;
  run.choices.multiplayer = *yes;
  return QuestionEnd::Answered;
}

WalkEnd walkReportFile(Console& console, ReportRun& run) {
  // Destroyed on return, which shows the entry names still held before the caller prints its next
  // line.
  ReportHandlers handlers(console, run);
  run.levelCounter = 1;
  switch (walkWad(run.wadFilePath, run.displayName, handlers)) {
    case WalkOutcome::Finished: return WalkEnd::Finished;
    case WalkOutcome::Missing: return WalkEnd::Missing;
    case WalkOutcome::Stopped: break;
  }
  // Stopped covers both a quit and a failed write; the handlers fill run.failure before they
  // return false, so an empty reason means a quit.
  return run.failure.empty() ? WalkEnd::EndProgram : WalkEnd::Failed;
}

}  // namespace maplog
