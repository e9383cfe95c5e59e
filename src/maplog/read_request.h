// What the reading of one WAD file is asked to give besides its figures.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "analysis/level_tally.h"
#include "scanner/lump_reader.h"

namespace maplog {

class LevelSink;

struct ReadRequest {
  Choices choices;                                     // skill choice 1 to 7 and the multiplayer answer
  bool bothAnswers = false;                            // also count with the other multiplayer answer (the catalogue)
  bool hash = false;                                   // MD5 and SHA-1 of the WAD's bytes
  bool draw = false;                                   // each level's drawing (the pages)
  // The extended figures' groups (JSON Lines, text with --extended, the
  // pages, the catalogue); without, a counted level's extended figures hold
  // its linedef and sector figures and no group (CSV and text read none).
  bool extendedGroups = true;
  std::optional<std::string> mapPattern;               // only levels whose name matches this shell-style pattern
  std::int64_t maxMemberSize = std::int64_t{2} << 30;  // an archive member unpacking to more is refused
  // The processors shared by the files of a run for their huge lumps' parts;
  // none when this file has the machine to itself.
  LumpPartBudget* lumpParts = nullptr;
  LevelSink* levelSink = nullptr;                      // set: each level goes here, not to WadFigures::levels
  // With draw: the records are handed on while the file is still open (on
  // the thread that reads it), so each level is drawn only when its record's
  // handler asks (WadFigures::drawLevel), and one level's drawing is held at
  // a time instead of the whole file's.
  bool drawWhenHandled = false;
};

}  // namespace maplog
