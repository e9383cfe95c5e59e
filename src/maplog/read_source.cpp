#include "maplog/read_source.h"

#include "maplog/archive_reader.h"
#include "maplog/read_wad.h"
#include "platform/input_file.h"

namespace maplog {

std::vector<WadFigures> readSource(const Source& source, const ReadRequest& request) {
  if (source.kind == SourceKind::Failed) return {errorRecord(source.path, std::nullopt, source.error)};
  std::string error;
  const std::optional<ReadOnlyFile> file = openInput(source.path, error);
  if (!file) return {errorRecord(source.path, std::nullopt, error)};
  // A file found by its .wad name, or one given by name that begins like a
  // WAD, is read as a WAD whatever else it might be.
  if (source.kind == SourceKind::Wad || (source.kind == SourceKind::Named && hasWadMagic(*file))) {
    return {readWad(*file, source.path, std::nullopt, request)};
  }
  if (file->length() == 0) {
    return {errorRecord(source.path, std::nullopt, source.kind == SourceKind::Named ? "not a WAD file" : "empty file")};
  }
  ArchiveReading archive = readArchive(*file, source.path, request);
  if (!archive.recognised) {
    return {errorRecord(source.path, std::nullopt,
                        source.kind == SourceKind::Named ? "not a WAD file or an archive"
                                                         : "not a readable archive: " + archive.reason)};
  }
  return std::move(archive.members);
}

}  // namespace maplog
