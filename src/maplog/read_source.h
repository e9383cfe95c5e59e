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

}  // namespace maplog
