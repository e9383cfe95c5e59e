/*
 * Sorts a level's directory entries by lump kind, reads their bytes into the caller's buffers and
 * passes spans over them to drawLevel. A format other than Doom goes to drawLevel with no lumps at
 * all. The spans in LevelLumps own nothing, so the buffers must stay alive and unwritten until
 * drawLevel returns. A lump over the size limit ends the work early with a drawing that holds only
 * a reason.
 */
#include "maplog/level_drawing_read.h"

#include <string>
#include <vector>

#include "platform/files.h"
#include "scanner/lump_reader.h"

namespace maplog {
namespace {

// Reads the lump's bytes that lie inside the file (fewer after a short read)
// into `buffer`, grown when too small and never shrunk.
std::span<const std::uint8_t> readInside(const ReadOnlyFile& file, Lump lump, DrawingReadBuffers::Buffer& buffer) {
  const LumpExtent inside = lumpExtent(lump, file.length());
  const auto wanted = static_cast<std::size_t>(inside.end - inside.begin);
  if (wanted > buffer.capacity) {
    // Left uninitialised: only bytes read are handed on.
    buffer.data = std::make_unique_for_overwrite<std::uint8_t[]>(wanted);
    buffer.capacity = wanted;
  }
  std::size_t size = 0;
  // readAt may give fewer bytes than asked, so the loop goes on from where it stopped. Zero bytes
  // means the end or an error, and the span then covers just what arrived.
  while (size < wanted) {
    const std::size_t got =
        file.readAt(inside.begin + static_cast<std::int64_t>(size), buffer.data.get() + size, wanted - size);
    if (got == 0) break;
    size += got;
  }
  return {buffer.data.get(), size};
}

std::string lumpName(const DirEntry& entry) {
  // Cuts the padding after a short name. Without a NUL, find gives npos and substr keeps the whole
  // name.
  const std::string_view name = entry.nameView();
  return std::string(name.substr(0, name.find('\0')));
}

}  // namespace

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format, DrawingReadBuffers& buffers) {
  LevelLumps lumps;
  lumps.format = format;
  if (format != LevelFormat::Doom) return std::make_shared<LevelDrawing>(drawLevel(lumps));
  // Only the first lump of each kind but THINGS is read.
  bool read[4] = {false, false, false, false};
  std::size_t things = 0;
  const auto tooLarge = [](const DirEntry& entry) {
    auto drawing = std::make_shared<LevelDrawing>();
    drawing->notDrawnReason = "its " + lumpName(entry) + " lump of " + std::to_string(entry.lump.size) +
                              " bytes is larger than a page can show";
    return drawing;
  };
  for (const DirEntry& entry : entries) {
    const DrawingLump kind = drawingLumpOf(entry);
    std::span<const std::uint8_t>* slot = nullptr;
    std::size_t at = 0;
    switch (kind) {
      case DrawingLump::Vertexes: slot = &lumps.vertexes, at = 0; break;
      case DrawingLump::Linedefs: slot = &lumps.linedefs, at = 1; break;
      case DrawingLump::Sidedefs: slot = &lumps.sidedefs, at = 2; break;
      case DrawingLump::Sectors: slot = &lumps.sectors, at = 3; break;
      case DrawingLump::Things:
      case DrawingLump::None: break;
    }
    // Skipping repeats before the size test means that an oversized second VERTEXES does not stop
    // the drawing.
    if (kind == DrawingLump::None || (slot != nullptr && read[at])) continue;
    // Tests the size the directory claims, not the part inside the file; a lump of exactly 16 MiB
    // is still read.
    if (entry.lump.size > kMaxDrawnLumpBytes) return tooLarge(entry);
    if (kind == DrawingLump::Things) {
      // Growing this vector moves the Buffer objects but not the bytes they own, so spans of
      // earlier THINGS lumps stay valid.
      if (buffers.things.size() == things) buffers.things.emplace_back();
      lumps.things.push_back(readInside(file, entry.lump, buffers.things[things++]));
    } else {
      *slot = readInside(file, entry.lump, buffers.records[at]);
      read[at] = true;
    }
  }
  // True for an empty VERTEXES lump too, which the span alone could not tell from a missing one.
  lumps.hasVertexes = read[0];
  return std::make_shared<LevelDrawing>(drawLevel(lumps));
}

std::shared_ptr<const LevelDrawing> readLevelDrawing(const ReadOnlyFile& file, std::span<const DirEntry> entries,
                                                     LevelFormat format) {
  DrawingReadBuffers buffers;
  return readLevelDrawing(file, entries, format, buffers);
}

}  // namespace maplog
