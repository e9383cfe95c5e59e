#include "maplog/level_drawing_read.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

// Room for `bytes` in `buffer`, grown when too small and never shrunk; left
// uninitialised, since only bytes read are handed on.
void grow(DrawingReadBuffers::Buffer& buffer, std::size_t bytes) {
  if (bytes <= buffer.capacity) return;
  buffer.data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
  buffer.capacity = bytes;
}

std::size_t bytesInside(const ReadOnlyFile& file, Lump lump) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  return static_cast<std::size_t>(inside.end - inside.begin);
}

// Reads the lump's bytes that lie inside the file (fewer after a short read)
// into `buffer`.
std::span<const std::uint8_t> readInside(const ReadOnlyFile& file, Lump lump, DrawingReadBuffers::Buffer& buffer) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  const std::size_t wanted = bytesInside(file, lump);
  grow(buffer, wanted);
  std::size_t size = 0;
  while (size < wanted) {
    const std::size_t got =
        file.readAt(inside.begin + static_cast<std::int64_t>(size), buffer.data.get() + size, wanted - size);
    if (got == 0) break;
    size += got;
  }
  return {buffer.data.get(), size};
}

std::string lumpName(const DirEntry& entry) {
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

void reserveDrawingReads(const ReadOnlyFile& file, std::span<const DirEntry> entries, LevelFormat format,
                         DrawingReadBuffers& buffers) {
  if (format != LevelFormat::Doom) return;
  const DrawnLumps lumps = drawnLumps(entries);
  if (lumps.tooLarge != nullptr) return;
  for (const DirEntry* entry : lumps.records) {
    if (entry != nullptr) grow(buffers.lump, bytesInside(file, entry->lump));
  }
  for (const DirEntry* entry : lumps.things) grow(buffers.lump, bytesInside(file, entry->lump));
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers) {
  LevelDrawingBuilder builder(format);
  if (format != LevelFormat::Doom) return std::make_shared<LevelDrawing>(builder.finish());
  const DrawnLumps lumps = drawnLumps(entries);
  if (lumps.tooLarge != nullptr) {
    auto drawing = std::make_shared<LevelDrawing>();
    drawing->notDrawnReason = "its " + lumpName(*lumps.tooLarge) + " lump of " +
                              std::to_string(lumps.tooLarge->lump.size) + " bytes is larger than a page can show";
    return drawing;
  }
  // One lump at a time, in the order the drawing takes them, through one
  // buffer: what is kept of each is far smaller than the lump.
  const auto read = [&](const DirEntry* entry) -> std::span<const std::uint8_t> {
    if (entry == nullptr) return {};
    return readInside(file, entry->lump, buffers.lump);
  };
  const auto& [vertexes, linedefs, sidedefs, sectors] = lumps.records;
  builder.sectors(read(sectors));
  builder.sidedefs(read(sidedefs));
  builder.vertexes(read(vertexes), vertexes != nullptr);
  builder.linedefs(read(linedefs));
  for (const DirEntry* entry : lumps.things) builder.things(read(entry));
  return std::make_shared<LevelDrawing>(builder.finish());
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format) {
  DrawingReadBuffers buffers;
  return readLevelDrawing(file, entries, format, buffers);
}

}  // namespace maplog
