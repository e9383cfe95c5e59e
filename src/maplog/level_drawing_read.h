// Reads the lumps a level's drawing needs from the open WAD file and draws
// it: the thin layer between the file and drawLevel.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "maplog/level_drawing.h"

namespace maplog {

class ReadOnlyFile;

// Lumps larger than this are not read for a drawing: a level whose lump
// passes it is said to be too large to draw, so a page stays a page and
// memory stays bounded whatever a directory claims.
inline constexpr std::int64_t kMaxDrawnLumpBytes = std::int64_t{16} << 20;

// Draws the level whose directory entries (marker first) are given, reading
// each lump only within the file's bytes, as the walk does.
std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format);

}  // namespace maplog
