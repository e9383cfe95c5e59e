// One input's records: a WAD file's one, an archive's one per WAD member.
#pragma once

#include <vector>

#include "maplog/read_request.h"
#include "maplog/sources.h"
#include "maplog/wad_figures.h"

namespace maplog {

std::vector<WadFigures> readSource(const Source& source, const ReadRequest& request);

}  // namespace maplog
