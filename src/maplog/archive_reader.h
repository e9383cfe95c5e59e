// The WAD members of an archive (zip, 7z, tar and whatever else libarchive
// reads, compressed or not), each unpacked into a temporary file with no name
// and read from there, so memory stays flat however big a member is and no
// member name ever becomes a path on disk. An archive inside an archive is
// not looked into.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "maplog/read_request.h"
#include "maplog/wad_figures.h"

namespace maplog {

class ReadOnlyFile;

// Whether a member's (or a folder entry's) name ends in ".wad", in any case.
bool hasWadName(std::string_view name);

// Whether a name ends in one of the archive extensions taken from folders:
// .zip .pk3 .pk7 .7z .tar .tgz .tar.gz .tar.xz .tar.bz2, in any case.
bool hasArchiveName(std::string_view name);

// Gets each WAD member's record (error records included) in archive order, as
// soon as it is read; false ends the reading.
using MemberHandler = std::function<bool(WadFigures&&)>;

struct ArchiveReading {
  bool recognised = false;  // false: libarchive knows no format in these bytes, and no member was handed on
  std::string reason;       // why not, when not recognised
};

ArchiveReading readArchive(const ReadOnlyFile& file, const std::string& path, const ReadRequest& request,
                           const MemberHandler& member);

}  // namespace maplog
