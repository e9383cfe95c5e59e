// The counting of a level that the walk's Doom-format handlers do not do:
// the figures of a Hexen-format or UDMF level, and the extended figures of a
// Doom-format level. The level's lumps are read again from the file, by their
// directory entries, within the file's bytes.
#pragma once

#include <string>
#include <vector>

#include "analysis/format_tally.h"
#include "analysis/level_tally.h"
#include "scanner/wad_walk.h"

namespace maplog {

class ReadOnlyFile;

// A Hexen-format level's figures from its THINGS, LINEDEFS and SECTORS lumps
// (lumps of one kind summed, in directory order).
LevelCounts countHexenEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries, const Choices& choices,
                              const LevelIdentity& level);

// A UDMF level's figures from its first TEXTMAP lump.
LevelCounts countUdmfEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries, const Choices& choices,
                             const LevelIdentity& level);

// A Doom-format level's extended figures from its THINGS, LINEDEFS and SECTORS lumps.
LevelCounts countExtendedEntries(const ReadOnlyFile& file, const std::vector<DirEntry>& entries,
                                 const Choices& choices, const LevelIdentity& level);

}  // namespace maplog
