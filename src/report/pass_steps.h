// The steps that a pass over one WAD file and a batch over a listing both
// take: the refused-extension test, the skill and multiplayer questions, the
// report's tones, and the walk of one WAD file into the report.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/console.h"
#include "console/questions.h"
#include "report/report_run.h"

namespace maplog {

// The report's tones.
inline constexpr Tone kRefusalTone{100, 10};      // a refused answer
inline constexpr Tone kLongRefusalTone{100, 20};  // a refused skill number or WAD name
inline constexpr Tone kMissingFileTone{200, 10};  // a listed WAD file that is missing

// How a question ended: with an answer, or with the program ending (QUIT or
// the end of input).
enum class QuestionEnd : bool { Answered, EndProgram };

// Whether a name answered for a file of `kind` ("TEXT", "DIRECTORY") is
// refused: when `empty` (no name was given), or when it ends in one of the
// program's own kinds of file (.WAD, .SYS, .COM, .EXE, .BAT). A refusal shows
// its line and sounds the refusal tone.
bool nameRefused(Console& console, std::string_view name, bool empty, std::string_view kind);

// The skill menu and number prompt, asked until 1 to 7 is given.
QuestionEnd askSkill(Console& console, ReportRun& run);

// The multiplayer question; QUIT ends the program.
QuestionEnd askMultiplayer(Console& console, ReportRun& run);

enum class WalkEnd : std::uint8_t { Finished, Missing, EndProgram, Failed };

// Runs the level scanner over run.wadFilePath with the report's lump
// handlers. Missing means the file was missing or empty and nothing was
// shown for it.
WalkEnd walkReportFile(Console& console, ReportRun& run);

}  // namespace maplog
