// Reads the lumps a level's drawing needs from the open WAD file and draws
// it: the thin layer between the file and drawLevel.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "maplog/level_drawing.h"

namespace maplog {

class ReadOnlyFile;

// Lumps larger than this are not read for a drawing: a level whose lump
// passes it is said to be too large to draw, so a page stays a page and
// memory stays bounded whatever a directory claims.
inline constexpr std::int64_t kMaxDrawnLumpBytes = std::int64_t{16} << 20;

// The buffer a file's drawings are read into, a lump at a time, kept from
// level to level at the largest size needed, so that reading a file's levels
// does not take fresh memory (and its page faults) for every lump.
struct DrawingReadBuffers {
  struct Buffer {
    std::unique_ptr<std::uint8_t[]> data;
    std::size_t capacity = 0;
  };
  Buffer lump;
};

// Grows the buffer to what the level's drawing will read, without reading:
// called for every level of a file before the first is read, the buffer is
// made once at its largest and its pages first touched by the reads.
void reserveDrawingReads(const ReadOnlyFile& file, std::span<const DirEntry> entries, LevelFormat format,
                         DrawingReadBuffers& buffers);

// Draws the level whose directory entries (marker first) are given, reading
// each lump only within the file's bytes, as the walk does.
std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers);
// The same with buffers of its own.
std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format);

}  // namespace maplog
