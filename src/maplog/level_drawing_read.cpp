#include "maplog/level_drawing_read.h"

#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

// A lump's bytes, left uninitialised until read: only bytes read are handed on.
struct Bytes {
  std::unique_ptr<std::uint8_t[]> data;
  std::size_t size = 0;

  std::span<const std::uint8_t> span() const { return {data.get(), size}; }
};

// The lump's bytes that lie inside the file (fewer after a short read).
Bytes readInside(const ReadOnlyFile& file, Lump lump) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  const auto wanted = static_cast<std::size_t>(inside.end - inside.begin);
  Bytes bytes{std::make_unique_for_overwrite<std::uint8_t[]>(wanted), 0};
  while (bytes.size < wanted) {
    const std::size_t got = file.readAt(inside.begin + static_cast<std::int64_t>(bytes.size),
                                        bytes.data.get() + bytes.size, wanted - bytes.size);
    if (got == 0) break;
    bytes.size += got;
  }
  return bytes;
}

std::string lumpName(const DirEntry& entry) {
  const std::string_view name = entry.nameView();
  return std::string(name.substr(0, name.find('\0')));
}

}  // namespace

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format) {
  LevelLumps lumps;
  lumps.format = format;
  if (format != LevelFormat::Doom) return std::make_shared<LevelDrawing>(drawLevel(lumps));
  // The bytes live here while the drawing is made; only the first lump of
  // each kind but THINGS is read.
  std::optional<Bytes> vertexes, linedefs, sidedefs, sectors;
  std::vector<Bytes> things;
  const auto tooLarge = [](const DirEntry& entry) {
    auto drawing = std::make_shared<LevelDrawing>();
    drawing->notDrawnReason = "its " + lumpName(entry) + " lump of " + std::to_string(entry.lump.size) +
                              " bytes is larger than a page can show";
    return drawing;
  };
  for (const DirEntry& entry : entries) {
    const DrawingLump kind = drawingLumpOf(entry);
    std::optional<Bytes>* slot = nullptr;
    switch (kind) {
      case DrawingLump::Vertexes: slot = &vertexes; break;
      case DrawingLump::Linedefs: slot = &linedefs; break;
      case DrawingLump::Sidedefs: slot = &sidedefs; break;
      case DrawingLump::Sectors: slot = &sectors; break;
      case DrawingLump::Things:
      case DrawingLump::None: break;
    }
    if (kind == DrawingLump::None || (slot != nullptr && slot->has_value())) continue;
    if (entry.lump.size > kMaxDrawnLumpBytes) return tooLarge(entry);
    if (kind == DrawingLump::Things) {
      things.push_back(readInside(file, entry.lump));
    } else {
      *slot = readInside(file, entry.lump);
    }
  }
  lumps.hasVertexes = vertexes.has_value();
  if (vertexes) lumps.vertexes = vertexes->span();
  if (linedefs) lumps.linedefs = linedefs->span();
  if (sidedefs) lumps.sidedefs = sidedefs->span();
  if (sectors) lumps.sectors = sectors->span();
  for (const Bytes& t : things) lumps.things.push_back(t.span());
  return std::make_shared<LevelDrawing>(drawLevel(lumps));
}

}  // namespace maplog
