// The report program's dialogue: the report file, the WAD file (or a
// directory listing), the skill and multiplayer choices, the walk, and the
// question whether to process another file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "report/report_front_end.h"

namespace maplog {

// How a question ended: with an answer, or with the program ending (QUIT or
// the end of input).
enum class Asked : bool { Answered, EndProgram };

// The line refusing a name with one of the program's own kinds of file
// (.WAD, .SYS, .COM, .EXE, .BAT) for a file of `kind` ("TEXT", "DIRECTORY"),
// or none when the name may be used.
std::optional<std::string> refusedExtensionLine(std::string_view name, std::string_view kind);

// The skill menu and number prompt, asked until 1 to 7 is given.
Asked askSkill(Console& console, ReportRun& run);

// The multiplayer question; QUIT ends the program.
Asked askMultiplayer(Console& console, ReportRun& run);

enum class WalkEnd : std::uint8_t { Finished, Missing, EndProgram, Failed };

// Runs the level scanner over the file at `path` (run.wadPath, or the host
// path it stands for) with the report's lump handlers. Missing means the
// file was missing or empty and nothing was shown for it.
WalkEnd walkReportFile(Console& console, ReportRun& run, std::string_view path);

// Runs the dialogue from its first pass to its end; returns the exit status:
// 0 for every normal end, 1 when the report or scratch file failed (the
// reason is in run.failure).
int runReportDialogue(Console& console, ReportRun& run);

}  // namespace maplog
