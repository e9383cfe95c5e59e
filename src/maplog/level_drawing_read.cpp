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

// The lumps of a level the drawing reads, in directory order: the first of
// each kind but THINGS, every THINGS. Calls `visit(entry, kind, buffer)` with
// the buffer each goes into, and stops at a lump larger than a page can show,
// which it returns (none when every lump was visited).
template <typename Visit>
const DirEntry* forDrawnLumps(std::span<const DirEntry> entries, DrawingReadBuffers& buffers, const Visit& visit) {
  bool seen[4] = {false, false, false, false};
  std::size_t things = 0;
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
    if (kind != DrawingLump::Things && seen[at]) continue;
    if (entry.lump.size > kMaxDrawnLumpBytes) return &entry;
    if (kind == DrawingLump::Things) {
      if (buffers.things.size() == things) buffers.things.emplace_back();
      visit(entry, kind, buffers.things[things++]);
    } else {
      seen[at] = true;
      visit(entry, kind, buffers.records[at]);
    }
  }
  return nullptr;
}

}  // namespace

void reserveDrawingReads(const ReadOnlyFile& file, std::span<const DirEntry> entries, LevelFormat format,
                         DrawingReadBuffers& buffers) {
  if (format != LevelFormat::Doom) return;
  forDrawnLumps(entries, buffers, [&](const DirEntry& entry, DrawingLump, DrawingReadBuffers::Buffer& buffer) {
    grow(buffer, bytesInside(file, entry.lump));
  });
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers) {
  LevelLumps lumps;
  lumps.format = format;
  if (format != LevelFormat::Doom) return std::make_shared<LevelDrawing>(drawLevel(lumps));
  const DirEntry* const tooLarge =
      forDrawnLumps(entries, buffers, [&](const DirEntry& entry, DrawingLump kind, DrawingReadBuffers::Buffer& buffer) {
        const std::span<const std::uint8_t> bytes = readInside(file, entry.lump, buffer);
        switch (kind) {
          case DrawingLump::Vertexes:
            lumps.vertexes = bytes;
            lumps.hasVertexes = true;
            break;
          case DrawingLump::Linedefs: lumps.linedefs = bytes; break;
          case DrawingLump::Sidedefs: lumps.sidedefs = bytes; break;
          case DrawingLump::Sectors: lumps.sectors = bytes; break;
          case DrawingLump::Things: lumps.things.push_back(bytes); break;
          case DrawingLump::None: break;
        }
      });
  if (tooLarge != nullptr) {
    auto drawing = std::make_shared<LevelDrawing>();
    drawing->notDrawnReason = "its " + lumpName(*tooLarge) + " lump of " + std::to_string(tooLarge->lump.size) +
                              " bytes is larger than a page can show";
    return drawing;
  }
  return std::make_shared<LevelDrawing>(drawLevel(lumps));
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format) {
  DrawingReadBuffers buffers;
  return readLevelDrawing(file, entries, format, buffers);
}

}  // namespace maplog
