#include "maplog/read_source.h"

#include "maplog/archive_reader.h"
#include "maplog/read_wad.h"
#include "platform/input_file.h"
#include "scanner/wad_walk.h"

namespace maplog {

bool givesOneRecord(const Source& source) {
  if (source.kind == SourceKind::Failed || source.kind == SourceKind::Wad) return true;
  if (source.kind != SourceKind::Named) return false;
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(source.path, error);
  return !file || hasWadMagic(*file) || file->length() == 0;
}

void readSource(const Source& source, const ReadRequest& request, const RecordHandler& handle) {
  if (source.kind == SourceKind::Failed) {
    handle(errorRecord(source.path, std::nullopt, source.error));
    return;
  }
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(source.path, error);
  if (!file) {
    handle(errorRecord(source.path, std::nullopt, error));
    return;
  }
  // A file found by its .wad name, or one given by name that begins like a
  // WAD, is read as a WAD whatever else it might be.
  // Its first bytes are read once: they tell a WAD and give the walk its header.
  if (source.kind == SourceKind::Wad || source.kind == SourceKind::Named) {
    const WadStart start = readWadStart(*file);
    if (source.kind == SourceKind::Wad || isWad(start)) {
      handle(readWad(*file, start, source.path, std::nullopt, request));
      return;
    }
  }
  if (file->length() == 0) {
    handle(errorRecord(source.path, std::nullopt, source.kind == SourceKind::Named ? "not a WAD file" : "empty file"));
    return;
  }
  const ArchiveReading archive = readArchive(*file, source.path, request, handle);
  if (archive.unavailable) {
    handle(errorRecord(source.path, std::nullopt, archive.reason));
  } else if (!archive.recognised) {
    handle(errorRecord(source.path, std::nullopt,
                       source.kind == SourceKind::Named ? "not a WAD file or an archive"
                                                        : "not a readable archive: " + archive.reason));
  }
}

}  // namespace maplog
