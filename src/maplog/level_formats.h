// The counting of a level that the walk's Doom-format handlers do not do:
// the figures of a Hexen-format or UDMF level. The level's lumps are read
// again from the file, by their directory entries, within the file's bytes: a
// small lump whole into one buffer kept for the file, a huge one in chunks, in
// parts side by side as the walk reads it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/format_tally.h"
#include "analysis/level_tally.h"
#include "scanner/lump_reader.h"
#include "scanner/wad_walk.h"

namespace maplog {

class ReadOnlyFile;

// Whether the counting below reads the lump of this name (its bytes up to the
// first NUL): the walk's THINGS, LINEDEFS and SECTORS by their prefixes, and
// TEXTMAP. Given only those of a level's entries, it counts as from them all.
bool isOtherFormatLump(std::string_view name);

class LevelFormatCounter {
 public:
  // A huge lump is read in as many parts side by side as the budget allows
  // (see readLumpInParts); with none, in up to kMaxLumpParts.
  LevelFormatCounter(const ReadOnlyFile& file, const LumpPartBudget* lumpParts) : file_(file), lumpParts_(lumpParts) {}

  // A Hexen-format level's figures from its THINGS, LINEDEFS and SECTORS
  // lumps (lumps of one kind summed, in directory order). `entries` holds the
  // level's entries, or at least those isOtherFormatLump names.
  LevelCounts hexen(const std::vector<DirEntry>& entries, const Choices& choices, const LevelIdentity& level);
  // A UDMF level's figures from its first TEXTMAP lump.
  LevelCounts udmf(const std::vector<DirEntry>& entries, const Choices& choices, const LevelIdentity& level);

  struct Rules;

 private:
  LevelCounts binary(const std::vector<DirEntry>& entries, const Choices& choices, const LevelIdentity& level,
                     const Rules& rules, std::int64_t& foreignType);
  // The lump's bytes inside the file, when it is small enough to be read whole.
  std::span<const std::uint8_t> whole(Lump lump);

  const ReadOnlyFile& file_;
  const LumpPartBudget* lumpParts_;
  std::vector<std::uint8_t> buffer_;
};

}  // namespace maplog
