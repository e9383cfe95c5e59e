#include "report/dialogue.h"

#include <array>

#include "console/answers.h"
#include "report/batch_mode.h"
#include "platform/speaker.h"

namespace maplog {
namespace {

enum class PassEnd : std::uint8_t { NextPass, EndProgram, Failed };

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

void errorBeep(Console& console, int ticks = 10) { console.beep(100, ticks); }

void banner(Console& console, const ReportRun& run) {
  console.line("Doom AND Doom II version of MAPLOGR");
  console.line();
  console.line(run.textFileName);
  console.line(run.wadPath);
  console.line();
}

// The report file question, from the banner, until a name is accepted.
Asked askTextFile(Console& console, ReportRun& run) {
  for (;;) {
    banner(console, run);
    std::optional<std::string> answer = console.askText("FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): ");
    if (!answer) return Asked::EndProgram;
    // SAME with nothing saved yet would name no file: refused like an empty answer.
    const bool emptySame = isSame(*answer) && run.savedTextFileName.empty();
    if (answer->empty() || emptySame) {
      console.line("OOPS! A FILE NAME THEN ENTER.");
      errorBeep(console);
      continue;
    }
    if (std::optional<std::string> refused = refusedExtensionLine(*answer, "TEXT")) {
      console.line(*refused);
      errorBeep(console);
      continue;
    }
    run.textFileName = isSame(*answer) ? run.savedTextFileName : *answer;
    if (isQuit(*answer)) return Asked::EndProgram;
    return Asked::Answered;
  }
}

enum class Source : std::uint8_t { OneFile, Listing, EndProgram };

Source askDirectoryQuestion(Console& console) {
  for (;;) {
    std::optional<std::string> answer = console.askText("DO YOU WISH TO USE A DIRECTORY FILE (Y/N)");
    if (!answer || isQuit(*answer)) return Source::EndProgram;
    if (isYes(*answer)) return Source::Listing;
    if (isNo(*answer)) return Source::OneFile;
    errorBeep(console);
  }
}

Asked askWadFile(Console& console, ReportRun& run) {
  for (;;) {
    console.line();
    std::optional<std::string> answer = console.askText("File to be examined (.WAD): ");
    if (!answer) return Asked::EndProgram;
    run.wadPath = isSame(*answer) ? run.savedWadName : *answer;
    if (isQuit(*answer)) return Asked::EndProgram;
    run.displayName = displayNameOf(run.wadPath);
    if (upperExtension(run.displayName) == ".WAD" && run.displayName.size() >= 4) return Asked::Answered;
    console.line("A WAD (.WAD) FILE");
    errorBeep(console, 20);
  }
}

// Saves the names for SAME and asks until YES or NO.
PassEnd askAnotherFile(Console& console, ReportRun& run) {
  for (;;) {
    run.savedTextFileName = run.textFileName;
    run.savedWadName = run.wadPath;
    console.clearScreen();
    console.line();
    console.line();
    console.line();
    std::optional<std::string> answer = console.askText("DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)");
    if (!answer || isNo(*answer)) return PassEnd::EndProgram;
    if (isYes(*answer)) return PassEnd::NextPass;
    errorBeep(console);
  }
}

PassEnd walkOneFile(Console& console, ReportRun& run) {
  switch (walkReportFile(console, run, run.wadPath)) {
    case WalkEnd::EndProgram: return PassEnd::EndProgram;
    case WalkEnd::Failed: return PassEnd::Failed;
    case WalkEnd::Missing:
      errorBeep(console);
      console.line("MISSPELLED OR MISSING FILE");
      if (!console.promptLine("PRESS <enter> TO REDO FROM THE BEGINNING")) return PassEnd::EndProgram;
      return PassEnd::NextPass;
    case WalkEnd::Finished: break;
  }
  return askAnotherFile(console, run);
}

PassEnd runListing(Console& console, ReportRun& run) {
  switch (runBatchMode(console, run)) {
    case BatchEnd::EndProgram: return PassEnd::EndProgram;
    case BatchEnd::Failed: return PassEnd::Failed;
    case BatchEnd::ListingDone: break;
  }
  return askAnotherFile(console, run);
}

PassEnd runPass(Console& console, ReportRun& run) {
  run.choices.multiplayer = false;
  run.levelCounter = 1;
  console.clearScreen();
  if (askTextFile(console, run) == Asked::EndProgram) return PassEnd::EndProgram;
  console.line();
  const Source source = askDirectoryQuestion(console);
  if (source == Source::EndProgram) return PassEnd::EndProgram;
  if (source == Source::Listing) return runListing(console, run);
  if (askWadFile(console, run) == Asked::EndProgram) return PassEnd::EndProgram;
  console.line();
  if (askSkill(console, run) == Asked::EndProgram) return PassEnd::EndProgram;
  if (askMultiplayer(console, run) == Asked::EndProgram) return PassEnd::EndProgram;
  return walkOneFile(console, run);
}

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

WalkEnd walkReportFile(Console& console, ReportRun& run, std::string_view path) {
  ReportFrontEnd frontEnd(console, run);
  FileState state;
  run.levelCounter = 1;
  switch (walkWad(path, run.displayName, frontEnd, state)) {
    case WalkOutcome::Finished: return WalkEnd::Finished;
    case WalkOutcome::Missing: return WalkEnd::Missing;
    case WalkOutcome::Stopped: break;
  }
  return run.failure.empty() ? WalkEnd::EndProgram : WalkEnd::Failed;
}

Asked askSkill(Console& console, ReportRun& run) {
  for (;;) {
    for (std::string_view line : kSkillMenu) console.line(line);
    std::optional<int> number = console.askNumber("ENTER A NUMBER (1 to 7)");
    if (!number) return Asked::EndProgram;
    if (*number >= 1 && *number <= 7) {
      run.choices.skill = *number;
      return Asked::Answered;
    }
    console.line("THAT IS NOT 1 TO 7");
    errorBeep(console, 20);
  }
}

Asked askMultiplayer(Console& console, ReportRun& run) {
  console.line();
  for (;;) {
    std::optional<std::string> answer = console.askText("DO YOU WANT MULTIPLAYER MODE ITEMS INCLUDED (Y/N)");
    if (!answer || isQuit(*answer)) return Asked::EndProgram;
    if (isYes(*answer) || isNo(*answer)) {
      run.choices.multiplayer = isYes(*answer);
      return Asked::Answered;
    }
    errorBeep(console);
  }
}

int runReportDialogue(Console& console, ReportRun& run) {
  for (;;) {
    const PassEnd end = runPass(console, run);
    if (end == PassEnd::EndProgram) return 0;
    if (end == PassEnd::Failed) return 1;
  }
}

}  // namespace maplog
