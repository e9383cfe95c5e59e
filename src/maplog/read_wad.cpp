#include "maplog/read_wad.h"

#include <cstring>
#include <memory>
#include <utility>

#include "maplog/figures_collector.h"
#include "maplog/level_drawing_read.h"
#include "maplog/wad_hash.h"
#include "platform/files.h"
#include "scanner/wad_walk.h"

namespace maplog {
namespace {

// One walk of the file with the request's choices (and, when both answers are
// asked for, the other multiplayer answer); levels and notices go to `out`.
void collect(const ReadOnlyFile& file, const WadStart& start, const std::string& displayName,
             const ReadRequest& request, WadFigures& out) {
  FiguresCollector collector(request, out, file);
  walkWadFile(file, start, displayName, collector);
  collector.finish();
}

}  // namespace

bool isWad(const WadStart& start) { return start.magic() == "IWAD" || start.magic() == "PWAD"; }

bool hasWadMagic(const ReadOnlyFile& file) { return isWad(readWadStart(file)); }

WadFigures errorRecord(const std::string& path, const std::optional<std::string>& member, std::string error) {
  WadFigures figures;
  figures.path = path;
  figures.member = member;
  figures.error = std::move(error);
  return figures;
}

WadFigures readWad(const ReadOnlyFile& file, const std::string& path, const std::optional<std::string>& member,
                   const ReadRequest& request) {
  return readWad(file, readWadStart(file), path, member, request);
}

WadFigures readWad(const ReadOnlyFile& file, const WadStart& start, const std::string& path,
                   const std::optional<std::string>& member, const ReadRequest& request) {
  // One read of the first bytes tests the file, names its type and gives the
  // walk its header.
  if (!isWad(start)) return errorRecord(path, member, "not a WAD file");
  WadFigures figures;
  figures.path = path;
  figures.member = member;
  figures.size = file.length();
  figures.wadType = std::string(start.magic());
  // Hashed before the walk: a level handed on as it is read (a CSV row)
  // carries the file's hashes too.
  if (request.hash) {
    std::string error;
    if (std::optional<FileHashes> hashes = hashFile(file, error)) {
      figures.md5 = std::move(hashes->md5);
      figures.sha1 = std::move(hashes->sha1);
    } else {
      return errorRecord(path, member, std::move(error));
    }
  }
  const std::string& displayName = member ? *member : path;
  // Drawn while the file is still open, from each level's own entries: each
  // level as it is handed on when its record is (drawWhenHandled) or when
  // the level is (a level sink draws it at the level's end, on this thread).
  std::shared_ptr<DrawingReadBuffers> buffers;
  if (request.draw) buffers = std::make_shared<DrawingReadBuffers>();
  if (request.draw && (request.drawWhenHandled || request.levelSink != nullptr)) {
    figures.drawLevel = [&file, buffers](const LevelFigures& level) {
      return readLevelDrawing(file, level.entries, level.format, *buffers);
    };
  }
  collect(file, start, displayName, request, figures);
  if (request.draw && !figures.drawLevel) {
    for (LevelFigures& level : figures.levels) {
      level.drawing = readLevelDrawing(file, level.entries, level.format, *buffers);
    }
  }
  return figures;
}

}  // namespace maplog
