#include "maplog/level_drawing_read.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/map_records.h"
#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

static_assert(kDrawingReadPiece % VertexRecord::kSize == 0 && kDrawingReadPiece % ThingRecord::kSize == 0 &&
              kDrawingReadPiece % LinedefRecord::kSize == 0 && kDrawingReadPiece % SectorRecord::kSize == 0 &&
              kDrawingReadPiece % SidedefRecord::kSize == 0);

// Hands the lump's bytes that lie inside the file to `piece` a buffer at a
// time, each piece whole records of every lump the drawing reads (the last
// maybe fewer bytes, and after a short read, none more).
constexpr std::size_t kPageBytes = 4096;

template <typename Piece>
void readInPieces(const ReadOnlyFile& file, Lump lump, DrawingReadBuffers& buffers, const Piece& piece) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  const auto needed = static_cast<std::size_t>(std::min<std::int64_t>(inside.end - inside.begin, kDrawingReadPiece));
  if (needed > buffers.capacity) {
    buffers.bytes.reset();
    buffers.bytes = std::make_unique_for_overwrite<std::uint8_t[]>(needed + 2 * kPageBytes);
    buffers.capacity = needed;
    const auto address = reinterpret_cast<std::uintptr_t>(buffers.bytes.get());
    buffers.pageStart = buffers.bytes.get() + (kPageBytes - address % kPageBytes) % kPageBytes;
  }
  std::int64_t at = inside.begin;
  while (at < inside.end) {
    const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(inside.end - at, kDrawingReadPiece));
    // Within the room: the page offset is below a page, the piece at most
    // the capacity, and two pages were added.
    std::uint8_t* const first = buffers.pageStart + static_cast<std::size_t>(at % kPageBytes);
    std::size_t size = 0;
    while (size < wanted) {
      const std::size_t got = file.readAt(at + static_cast<std::int64_t>(size), first + size, wanted - size);
      if (got == 0) break;
      size += got;
    }
    piece(std::span<const std::uint8_t>(first, size));
    if (size < wanted) return;
    at += static_cast<std::int64_t>(size);
  }
}

std::string lumpName(const DirEntry& entry) {
  // Cuts the padding after a short name. Without a NUL, find gives npos and substr keeps the whole
  // name.
  const std::string_view name = entry.nameView();
  return std::string(name.substr(0, name.find('\0')));
}

// The lumps of a level the drawing reads: the first of each kind but THINGS,
// and every THINGS in directory order; and the first that is larger than a
// page can show, if any.
struct DrawnLumps {
  std::array<const DirEntry*, 4> records{};  // VERTEXES, LINEDEFS, SIDEDEFS, SECTORS; none when missing
  std::vector<const DirEntry*> things;
  const DirEntry* tooLarge = nullptr;
};

DrawnLumps drawnLumps(std::span<const DirEntry> entries) {
  DrawnLumps lumps;
  for (const DirEntry& entry : entries) {
    const DrawingLump kind = drawingLumpOf(entry);
    std::size_t at = 0;
    switch (kind) {
      case DrawingLump::Vertexes: at = 0; break;
      case DrawingLump::Linedefs: at = 1; break;
      case DrawingLump::Sidedefs: at = 2; break;
      case DrawingLump::Sectors: at = 3; break;
      case DrawingLump::Things:
      case DrawingLump::None: break;
    }
    if (kind == DrawingLump::None) continue;
    if (kind != DrawingLump::Things && lumps.records[at] != nullptr) continue;
    if (entry.lump.size > kMaxDrawnLumpBytes) {
      lumps.tooLarge = &entry;
      return lumps;
    }
    if (kind == DrawingLump::Things) {
      lumps.things.push_back(&entry);
    } else {
      lumps.records[at] = &entry;
    }
  }
  return lumps;
}

}  // namespace

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers) {
  if (format != LevelFormat::Doom) return std::make_shared<LevelDrawing>(LevelDrawingBuilder(format, false).finish());
  const DrawnLumps lumps = drawnLumps(entries);
  if (lumps.tooLarge != nullptr) {
    auto drawing = std::make_shared<LevelDrawing>();
    drawing->notDrawnReason = "its " + lumpName(*lumps.tooLarge) + " lump of " +
                              std::to_string(lumps.tooLarge->lump.size) + " bytes is larger than a page can show";
    return drawing;
  }
  const auto& [vertexes, linedefs, sidedefs, sectors] = lumps.records;
  LevelDrawingBuilder builder(format, vertexes != nullptr);
  // A piece at a time, in the order the drawing takes them, through one
  // small buffer: what is kept of each lump is far smaller than the lump.
  const auto read = [&](const DirEntry* entry, void (LevelDrawingBuilder::*step)(std::span<const std::uint8_t>)) {
    if (entry == nullptr) return;
    readInPieces(file, entry->lump, buffers, [&](std::span<const std::uint8_t> piece) { (builder.*step)(piece); });
  };
  // The records each lump holds within the file (none for a lump missing).
  const auto records = [&file](const DirEntry* entry, std::size_t recordSize) -> std::size_t {
    if (entry == nullptr) return 0;
    const LumpExtent inside = lumpExtent(entry->lump, file.length());
    return static_cast<std::size_t>(inside.end - inside.begin) / recordSize;
  };
  read(sectors, &LevelDrawingBuilder::sectors);
  builder.reserve(records(sidedefs, SidedefRecord::kSize), records(vertexes, VertexRecord::kSize),
                  records(linedefs, LinedefRecord::kSize));
  // Most of the bytes a drawing reads, left unread where no sector marks a line.
  if (builder.takesSidedefs()) read(sidedefs, &LevelDrawingBuilder::sidedefs);
  read(vertexes, &LevelDrawingBuilder::vertexes);
  read(linedefs, &LevelDrawingBuilder::linedefs);
  for (const DirEntry* entry : lumps.things) read(entry, &LevelDrawingBuilder::things);
  return std::make_shared<LevelDrawing>(builder.finish());
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format) {
  DrawingReadBuffers buffers;
  return readLevelDrawing(file, entries, format, buffers);
}

}  // namespace maplog
