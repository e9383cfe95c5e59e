#include "viewer/viewer_dialogue.h"

#include <array>
#include <optional>

#include "console/answers.h"
#include "console/questions.h"
#include "platform/dos_path.h"
#include "viewer/viewer_handlers.h"

namespace maplog {
namespace {

// How a step of a pass ended.
enum class Step : std::uint8_t { Next, NewPass, EndProgram };

constexpr Tone kRefusalTone{100, 10};      // a refused answer
constexpr Tone kLongRefusalTone{100, 20};  // a refused skill number or WAD name
constexpr Tone kMissingFileTone{100, 10};

constexpr std::array<std::string_view, 8> kViewerSkillMenu{
    "Skill level(s) to examine",
    " 1) I'M TOO YOUNG TOO DIE! AND HEY, NOT TOO ROUGH",
    " 2) HURT ME PLENTY",
    " 3) ULTRA-VIOLENCE AND NIGHTMARE!",
    " 4) 1 AND 2",
    " 5) 2 AND 3",
    " 6) 1 AND 3",
    " 7) ALL (1, 2 and 3)",
};

struct SpeedAnswer {
  std::string_view word;
  ViewSpeed speed;
};
// Whole words such as SLOW are no answer.
constexpr std::array<SpeedAnswer, 3> kSpeedAnswers{{
    {"M", ViewSpeed::Medium},
    {"S", ViewSpeed::Slow},
    {"F", ViewSpeed::Fast},
}};

// From the banner until a name ending in .WAD is given; a refused name is
// shown under the banner of the next try.
Step askWadName(Console& console, ViewerRun& run) {
  for (;;) {
    console.line("Doom AND Doom II version of MAPSCOP");
    console.line();
    console.line(run.typedName);
    console.line();
    const std::optional<std::string> answer = console.askText("WAD File to be examined (.WAD): ");
    if (!answer) return Step::EndProgram;
    run.typedName = isSame(*answer) ? run.savedWadName : *answer;
    if (isQuit(run.typedName)) return Step::EndProgram;
    run.displayName = displayNameOf(run.typedName);
    if (upperExtension(run.displayName) == ".WAD") {
      run.wadFilePath = hostPath(run.typedName);
      return Step::Next;
    }
    console.line("A WAD (.WAD) FILE");
    beep(console, kLongRefusalTone);
  }
}

Step askViewerSkill(Console& console, ViewerRun& run) {
  console.line();
  const std::optional<int> skill = askNumberFromMenu(console, kViewerSkillMenu, "TYPE A NUMBER (1 to 7)", 1, 7,
                                                     "THAT IS NOT 1 to 7", kLongRefusalTone);
  if (!skill) return Step::EndProgram;
  run.choices.skill = *skill;
  return Step::Next;
}

Step askViewerMultiplayer(Console& console, ViewerRun& run) {
  console.line();
  const std::optional<bool> yes =
      askYesOrNo(console, "DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)", kRefusalTone);
  if (!yes) return Step::EndProgram;
  run.choices.multiplayer = *yes;
  console.line();
  return Step::Next;
}

Step askViewSpeed(Console& console, ViewerRun& run) {
  for (;;) {
    const std::optional<std::string> answer =
        console.askText("DO YOU WISH TO USE (S)LOW, (M)EDIUM OR (F)AST VIEW (S/M/F)");
    if (!answer) return Step::EndProgram;
    const std::string word = upperCase(*answer);
    for (const SpeedAnswer& known : kSpeedAnswers) {
      if (word != known.word) continue;
      run.speed = known.speed;
      return Step::Next;
    }
    if (isQuit(word)) return Step::EndProgram;
    beep(console, kRefusalTone);
  }
}

// Saves the name for SAME, then asks until YES or NO; QUIT means nothing here.
Step askViewAnother(Console& console, ViewerRun& run) {
  run.savedWadName = run.typedName;
  for (;;) {
    console.clearScreen();
    console.line();
    console.line();
    console.line();
    const std::optional<std::string> answer = console.askText("DO YOU WISH TO VIEW ANOTHER FILE? (Y/N)");
    if (!answer || isNo(*answer)) return Step::EndProgram;
    if (isYes(*answer)) return Step::NewPass;
    beep(console, kRefusalTone);
  }
}

Step viewFile(Console& console, ViewerRun& run) {
  console.clearScreen();
  ViewerHandlers handlers(console, run);
  switch (walkWad(run.wadFilePath, run.displayName, handlers)) {
    case WalkOutcome::Finished: return askViewAnother(console, run);
    case WalkOutcome::Stopped: return Step::EndProgram;
    case WalkOutcome::Missing: break;
  }
  // The tone comes before the message here, unlike the refused answers.
  beep(console, kMissingFileTone);
  console.line("MISSPELLED OR MISSING FILE");
  if (!console.promptLine("PRESS <enter> TO REDO FROM THE BEGINNING")) return Step::EndProgram;
  return Step::NewPass;
}

Step runViewerPass(Console& console, ViewerRun& run) {
  startPass(run);
  console.clearScreen();
  using Question = Step (*)(Console&, ViewerRun&);
  constexpr std::array<Question, 5> steps{askWadName, askViewerSkill, askViewerMultiplayer, askViewSpeed, viewFile};
  for (Question step : steps) {
    const Step end = step(console, run);
    if (end != Step::Next) return end;
  }
  return Step::EndProgram;  // viewFile always ends the pass one way or the other
}

}  // namespace

int runViewerDialogue(Console& console, ViewerRun& run) {
  while (runViewerPass(console, run) == Step::NewPass) {
  }
  return 0;
}

}  // namespace maplog
