// The WAD members of an archive, each read as a WAD as soon as the archive
// module has unpacked it (archive_module.h). The module, and with it
// libarchive and what libarchive needs, is loaded the first time an archive
// is read, so runs over plain WADs never load them.
#pragma once

#include <functional>
#include <string>

#include "maplog/archive_names.h"
#include "maplog/read_request.h"
#include "maplog/wad_figures.h"

namespace maplog {

class ReadOnlyFile;

// Gets each WAD member's record (error records included) in archive order, as
// soon as it is read; false ends the reading.
using MemberHandler = std::function<bool(WadFigures&&)>;

struct ArchiveReading {
  bool recognised = false;   // false: libarchive knows no format in these bytes, and no member was handed on
  bool unavailable = false;  // the archive module cannot be loaded (nothing was read), reason says why
  std::string reason;        // why not, when not recognised or unavailable
};

ArchiveReading readArchive(const ReadOnlyFile& file, const std::string& path, const ReadRequest& request,
                           const MemberHandler& member);

}  // namespace maplog
