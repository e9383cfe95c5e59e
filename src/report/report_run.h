// What the report program keeps for the whole run: the names as typed and the
// host paths they stand for, the choices, and why the run failed, if it did.
#pragma once

#include <string>
#include <string_view>

#include "analysis/level_tally.h"

namespace maplog {

inline constexpr std::string_view kScratchName = "BZQVD9EC";

struct ReportRun {
  std::string textFileName;       // the report file, as typed
  std::string textFilePath;       // the host path it stands for, resolved when the name is taken
  std::string wadName;            // as typed, or built from a listing
  std::string wadFilePath;        // the host path it stands for, resolved when the name is taken
  std::string displayName;        // the WAD file's name without its folders
  std::string savedTextFileName;  // what SAME stands for at the report question
  std::string savedWadName;       // what SAME stands for at the WAD question
  Choices choices;
  int levelCounter = 1;           // 1 until the first THINGS lump of a WAD file
  std::string scratchName{kScratchName};
  std::string failure;            // why the report could not be written; the run ends
};

}  // namespace maplog
