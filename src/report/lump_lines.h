// The one-line reports of the LINEDEFS, SECTORS and REJECT lumps, each ended
// by CR LF.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/level_tally.h"

namespace maplog {

std::string linedefLine(const LinedefTally& tally);
std::string sectorLine(const SectorTally& tally);
std::string rejectLine(std::int64_t rejectSize);

}  // namespace maplog
