// One input's records: a WAD file's one, an archive's one per WAD member,
// each handed on as soon as it is read.
#pragma once

#include <functional>

#include "maplog/read_request.h"
#include "maplog/sources.h"
#include "maplog/wad_figures.h"

namespace maplog {

// Gets each record in order; false ends the reading of the input.
using RecordHandler = std::function<bool(WadFigures&&)>;

void readSource(const Source& source, const ReadRequest& request, const RecordHandler& handle);

// Whether the source gives one record at most (a WAD file, or a source that
// failed): not an archive, whose members could be read while the records
// before are written. A source given by name is opened to see its first bytes.
bool givesOneRecord(const Source& source);

}  // namespace maplog
