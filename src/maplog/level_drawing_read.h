// Reads the lumps a level's drawing needs from the open WAD file and draws
// it: the thin layer between the file and drawLevel.
#pragma once

#include <array>
#include <cstddef>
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

// The bytes of a lump read at a time for a drawing: whole records of every
// lump it reads (4, 10, 14, 26 and 30 bytes all divide it), a little under
// 64 KiB.
inline constexpr std::size_t kDrawingReadPiece = 65520;

// The buffer a file's drawings are read into, a piece of a lump at a time,
// kept from level to level, so that reading a file's levels takes no fresh
// memory (and its page faults) for each lump. Each piece is put at the same
// offset within a 4 KiB page as its bytes have in the file, as the walk's
// reads are, so that the kernel copies page to page: a copy to a
// destination a few bytes off the source's place in its page runs several
// times slower on some processors.
struct DrawingReadBuffers {
  // Room for the largest piece read so far (a small file's lumps need less
  // than a piece), kDrawingReadPiece bytes at most, and a page either side
  // to place it in.
  std::unique_ptr<std::uint8_t[]> bytes;
  std::size_t capacity = 0;           // the piece it has room for
  std::uint8_t* pageStart = nullptr;  // its first byte at the start of a page
};

// Draws the level whose directory entries (marker first) are given, reading
// each lump only within the file's bytes, as the walk does.
std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers);
// The same with buffers of its own.
std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format);

}  // namespace maplog
