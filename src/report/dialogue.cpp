/*
 * Runs the report program's questions as a loop of passes. A pass asks for the report file, then
 * either hands over to the batch run or asks for one WAD file and its choices and walks it. The
 * answers live in the caller's ReportRun, which outlasts the pass, so names saved at the end of
 * one pass can be recalled with SAME in a later one. Each step returns how it ended, and
 * runReportDialogue turns the last result into the exit status.
 */
#include "report/dialogue.h"

#include <array>

#include "console/answers.h"
#include "platform/dos_path.h"
#include "report/batch_mode.h"
#include "report/pass_steps.h"

namespace maplog {
namespace {

// NextPass starts again from the banner; the other two leave the loop, Failed with its reason in
// run.failure.
enum class PassEnd : std::uint8_t { NextPass, EndProgram, Failed };

// Shows the names still held from the pass before, so both lines are blank in the first pass.
void banner(Console& console, const ReportRun& run) {
  console.line("Doom AND Doom II version of MAPLOGR");
  console.line();
  console.line(run.textFileName);
  console.line(run.wadName);
  console.line();
}

// The report file question, from the banner, until a name is accepted.
QuestionEnd askTextFile(Console& console, ReportRun& run) {
  for (;;) {
    banner(console, run);
    std::optional<std::string> answer = console.askText("FILE NAME OF TEXT FILE TO BE GENERATED (.TXT): ");
    if (!answer) return QuestionEnd::EndProgram;
    // SAME with nothing saved yet would name no file: refused like an empty answer.
    const bool emptySame = isSame(*answer) && run.savedTextFileName.empty();
    // Tests the text as typed, before SAME is replaced; a saved name already passed this test when
    // it was first accepted.
    if (nameRefused(console, *answer, answer->empty() || emptySame, "TEXT")) continue;
    run.textFileName = isSame(*answer) ? run.savedTextFileName : *answer;
    if (isQuit(*answer)) return QuestionEnd::EndProgram;
    run.textFilePath = hostPath(run.textFileName);
    return QuestionEnd::Answered;
  }
}

enum class DirectoryAnswer : std::uint8_t { OneFile, Listing, EndProgram };

DirectoryAnswer askDirectoryQuestion(Console& console) {
  const std::optional<bool> yes = askYesOrNo(console, "DO YOU WISH TO USE A DIRECTORY FILE (Y/N)", kRefusalTone);
  if (!yes) return DirectoryAnswer::EndProgram;
  return *yes ? DirectoryAnswer::Listing : DirectoryAnswer::OneFile;
}

QuestionEnd askWadFile(Console& console, ReportRun& run) {
  for (;;) {
    console.line();
    std::optional<std::string> answer = console.askText("File to be examined (.WAD): ");
    if (!answer) return QuestionEnd::EndProgram;
    // SAME with nothing saved gives an empty name, which fails the extension test below and is
    // asked again. That is also the case after a batch that reported a file, since the batch
    // clears wadName.
    run.wadName = isSame(*answer) ? run.savedWadName : *answer;
    if (isQuit(*answer)) return QuestionEnd::EndProgram;
    run.displayName = displayNameOf(run.wadName);
    if (upperExtension(run.displayName) == ".WAD" && run.displayName.size() >= 4) {
      run.wadFilePath = hostPath(run.wadName);
      return QuestionEnd::Answered;
    }
    console.line("A WAD (.WAD) FILE");
    beep(console, kLongRefusalTone);
  }
}

// Saves the names for SAME and asks until YES or NO.
PassEnd askAnotherFile(Console& console, ReportRun& run) {
  for (;;) {
    // Only passes that reach this question save their names, so after a missing file SAME still
    // stands for the names saved earlier.
    run.savedTextFileName = run.textFileName;
    run.savedWadName = run.wadName;
    console.clearScreen();
    console.line();
    console.line();
    console.line();
    std::optional<std::string> answer = console.askText("DO YOU WISH TO PROCESS ANOTHER FILE? (Y/N)");
    if (!answer || isNo(*answer)) return PassEnd::EndProgram;
    if (isYes(*answer)) return PassEnd::NextPass;
    beep(console, kRefusalTone);
  }
}

PassEnd walkOneFile(Console& console, ReportRun& run) {
  switch (walkReportFile(console, run)) {
    case WalkEnd::EndProgram: return PassEnd::EndProgram;
    case WalkEnd::Failed: return PassEnd::Failed;
    case WalkEnd::Missing:
      beep(console, kRefusalTone);
      console.line("MISSPELLED OR MISSING FILE");
      if (!console.promptLine("PRESS <enter> TO REDO FROM THE BEGINNING")) return PassEnd::EndProgram;
      // Goes back to the report file question without asking about another file; false from the
      // prompt above ends the program instead.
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

// One trip through the questions. The skill choice needs no reset here, because askSkill
// overwrites it before a file is walked.
PassEnd runPass(Console& console, ReportRun& run) {
  run.choices.multiplayer = false;
  run.levelCounter = 1;
  console.clearScreen();
  if (askTextFile(console, run) == QuestionEnd::EndProgram) return PassEnd::EndProgram;
  console.line();
  const DirectoryAnswer source = askDirectoryQuestion(console);
  if (source == DirectoryAnswer::EndProgram) return PassEnd::EndProgram;
  // The batch asks skill and multiplayer itself, once it has found its first listed name, so those
  // questions must not be asked here too.
  if (source == DirectoryAnswer::Listing) return runListing(console, run);
  if (askWadFile(console, run) == QuestionEnd::EndProgram) return PassEnd::EndProgram;
  console.line();
  if (askSkill(console, run) == QuestionEnd::EndProgram) return PassEnd::EndProgram;
  if (askMultiplayer(console, run) == QuestionEnd::EndProgram) return PassEnd::EndProgram;
  return walkOneFile(console, run);
}

}  // namespace

int runReportDialogue(Console& console, ReportRun& run) {
  for (;;) {
    const PassEnd end = runPass(console, run);
    if (end == PassEnd::EndProgram) return 0;
    if (end == PassEnd::Failed) return 1;
  }
}

}  // namespace maplog
