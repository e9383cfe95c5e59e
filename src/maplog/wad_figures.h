// What maplog learns of one WAD file (or one WAD member of an archive): the
// file's own facts, then per level the figures of the examined skill groups
// and the level's linedef, sector and reject figures. Every writer (text,
// JSON Lines, CSV, the catalogue, the pages) formats these and nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/derived_figures.h"
#include "analysis/level_tally.h"
#include "scanner/wad_walk.h"

namespace maplog {

enum class LevelFormat : std::uint8_t { Doom, Hexen, Udmf };

// One examined skill group: its 59 counts and the figures derived from them.
struct GroupFigures {
  Group group = Group::Easy;
  GroupTally tally;
  DerivedFigures derived;
};

// A level's figures with Boom's and MBF21's additions (analysis/format_tally.h):
// the same groups, linedef and sector figures, counted by the extended rules.
struct ExtendedFigures {
  std::vector<GroupFigures> groups;
  LinedefTally linedefs;
  SectorTally sectors;
};

// Filled in only when a drawing is asked for (the pages); defined with the
// drawing code.
struct LevelDrawing;

struct LevelFigures {
  // The level marker's name (its bytes up to the first NUL); none for lumps
  // that come before any level marker.
  std::optional<std::string> name;
  LevelFormat format = LevelFormat::Doom;
  bool counted = true;           // false: the figures below are not meaningful
  std::string uncountedReason;   // why, when not counted
  // The examined groups in the order easy, medium, hard. A level that holds
  // two lumps of one kind sums them.
  std::vector<GroupFigures> groups;
  // The same groups counted with the other multiplayer answer; filled only
  // when both answers are asked for (the catalogue stores both).
  std::vector<GroupFigures> otherAnswerGroups;
  // Added for the catalogue: the sector figures with the other multiplayer
  // answer (boss things that count only in multiplayer make ends); filled
  // together with otherAnswerGroups.
  SectorTally otherAnswerSectors;
  LinedefTally linedefs;
  SectorTally sectors;
  std::optional<std::int64_t> rejectBytes;  // none when the level has no REJECT lump
  // The extended figures of a counted level: for a Doom-format level its own
  // count by Boom's and MBF21's rules beside the report's (groups, linedefs
  // and sectors above stay exactly the report's figures); for a Hexen-format
  // or UDMF level, whose figures are already counted by its format's own
  // rules, the same as the figures above. None when the level is not counted;
  // no groups when the reading was not asked for them (ReadRequest::extendedGroups).
  std::optional<ExtendedFigures> extended;
  // The extended figures with the other multiplayer answer; filled together
  // with otherAnswerGroups (the catalogue stores both).
  std::optional<ExtendedFigures> otherAnswerExtended;
  // The level's directory entries, marker first, in directory order; kept
  // only when a drawing is asked for (the pages), else empty.
  std::vector<DirEntry> entries;
  std::shared_ptr<const LevelDrawing> drawing;
};

struct WadFigures {
  std::string path;                   // the path as given or as found in a folder (bytes, maybe not UTF-8)
  std::optional<std::string> member;  // the archive member's name, none for a plain file
  std::int64_t size = 0;              // bytes of the WAD (the member's unpacked size)
  std::string wadType;                // "IWAD" or "PWAD"
  std::int64_t lumps = 0;             // directory entries read
  std::vector<std::string> notices;   // the walk's lines about what of a damaged file was cut (see addNotice)
  std::int64_t noticesLeftOut = 0;    // those past the bound, counted in the closing notice
  std::optional<std::string> md5;     // lower-case hex, when hashes are asked for
  std::optional<std::string> sha1;
  std::optional<std::string> error;   // the file or member could not be read; nothing above but path and member holds
  std::vector<LevelFigures> levels;
  // Set in place of each level's drawing when the pages draw a level only as
  // its panel is made (ReadRequest::drawWhenHandled): draws it from the
  // file, which is open only until the record has been handed on.
  std::function<std::shared_ptr<const LevelDrawing>(const LevelFigures&)> drawLevel;
};

// A damaged file can give a notice per directory entry (millions): a file
// keeps its first kMaxNotices as they are and then one closing line,
// "N more notices left out" ("1 more notice left out"), kept up to date as
// more come.
constexpr std::size_t kMaxNotices = 1000;

// Adds `text` to the file's notices within that bound.
void addNotice(WadFigures& figures, std::string_view text);

}  // namespace maplog
